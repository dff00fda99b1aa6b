# Sourced by the test scripts that need outside programs or files of other packages:
#   . tests/support/require_tools.sh; vq_require_tools xdotool Xvfb /usr/share/...
# A name without a slash is a program looked up on PATH, one with a slash a file that
# must exist. When one is missing the script exits 77, which CTest shows as skipped
# (SKIP_RETURN_CODE 77), so that ctest is usable on a machine with only the build's
# packages; with VELLOQUIN_REQUIRE_TOOLS=1 in the environment, as ./test.sh sets it after
# installing every tool, it exits 1 instead. RequireTools.h is the same for C++ tests.
vq_require_tools() {
  for vq_tool in "$@"; do
    case "$vq_tool" in
      */*) [ -e "$vq_tool" ] && continue ;;
      *) command -v "$vq_tool" >/dev/null 2>&1 && continue ;;
    esac
    if [ "${VELLOQUIN_REQUIRE_TOOLS:-}" = 1 ]; then
      echo "FAIL: $vq_tool is missing, and VELLOQUIN_REQUIRE_TOOLS=1 requires it (./test.sh installs it)" >&2
      exit 1
    fi
    echo "SKIP: $vq_tool is missing (./test.sh installs it)"
    exit 77
  done
}
