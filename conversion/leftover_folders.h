// The folders an earlier run left in the output tree: once a run has
// converted its entries, each level of the tree it wrote into that was there
// before it (a folder the run made holds nothing older) is listed, and the
// numbered folders there that belong to none of its entries are reported as
// one notice, so the user learns why the tree holds more than WebAuto does.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "conversion/entry_plan.h"
#include "conversion/folder_list.h"
#include "conversion/run_report.h"
#include "platform/file_system.h"

namespace vellport {

/// The most paths of leftover folders that the notice names.
inline constexpr std::size_t kMaxListedLeftovers = 20;

/// Lists the base folder `base` (which was there before the run) and the
/// folder of every entry k with `existing[k]` (the run entered it and did not
/// create it: a folder the run created holds only what the run put there, so
/// neither it nor anything below it is listed), each reached from the base
/// through folders only, and appends to `problems`, as notices (failure =
/// false):
/// - one for the leftover folders, if any: the items that are folders or
///   links, have the shape of an entry folder (two ASCII digits, "-" and at
///   least one more byte) and are not the folder of an entry of `plan` placed
///   at that level. It gives their count and the first kMaxListedLeftovers
///   of their paths relative to `base`, in the order of their bytes, made
///   safe to show (a name that is not valid UTF-8 shows its bytes as \xNN).
/// - then one for each level that could not be listed, or not to its end.
/// The notice's advice names the front end's output folder (`terms`).
/// A leftover folder and any link are never looked into; nothing is changed
/// on disk; memory stays flat however many items a level holds. Names are
/// compared as the file system compares them (FileSystem::SameName: on
/// Windows without case, full-width, Greek and Cyrillic letters too), and a
/// level is reached through the name its listing gave.
void ReportLeftoverFolders(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                           const std::string& base,
                           const std::array<bool, kMaxEntries + 1>& existing,
                           const FrontEndTerms& terms, std::vector<Problem>& problems);

}  // namespace vellport
