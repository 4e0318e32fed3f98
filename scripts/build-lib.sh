# The one way the scripts configure and build (sourced, not run): a preset of
# CMakePresets.json is configured quietly (only errors are shown) and built
# with VELLPORT_JOBS jobs (default: the number of processors).
#
#   . scripts/build-lib.sh
#   vellport_build PRESET [-DNAME=VALUE ...] [TARGET ...]
#
# Arguments that begin with -D go to the configure step, the others name the
# targets to build (all of them when none is named). It runs from the top of
# the tree, so callers may be anywhere.

vellport_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vellport_jobs=${VELLPORT_JOBS:-$(nproc)}

vellport_build() {
  local preset=$1
  shift
  local configure=(--preset "$preset") build=(--build --preset "$preset" -j"$vellport_jobs")
  local arg targets=()
  for arg in "$@"; do
    case $arg in
      -D*) configure+=("$arg") ;;
      *) targets+=("$arg") ;;
    esac
  done
  if [ ${#targets[@]} -gt 0 ]; then
    build+=(--target "${targets[@]}")
  fi
  (cd "$vellport_root" && cmake "${configure[@]}" >/dev/null && cmake "${build[@]}")
}
