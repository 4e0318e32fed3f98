// The folders an earlier run left in the output tree: the numbered folders, in the levels a run
// wrote into and did not make, that are none of its entries', told as one notice.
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

/// Appends to `problems`, as notices, one for the numbered folders in `base` and in each
/// `existing[k]` entry's folder that are no folder of `plan` there, and one per level not listed to
/// its end. Changes nothing, looks into no leftover folder or link, memory flat.
void ReportLeftoverFolders(FileSystem& fs, const EntryTable& table, const EntryPlan& plan,
                           const std::string& base,
                           const std::array<bool, kMaxEntries + 1>& existing,
                           const FrontEndTerms& terms, std::vector<Problem>& problems);

}  // namespace vellport
