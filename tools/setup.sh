# Shared by test.sh and run.sh: installs the Debian packages the build needs when they
# are missing; run.sh then configures and builds into build/ (test.sh uses the presets
# of CMakePresets.json).
# Usage: . tools/setup.sh; vq_install_packages pkg...; vq_build_targets DIR TARGET...

vq_install_packages() {
  missing=""
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || status=""
    case "$status" in
      *"install ok installed"*) ;;
      *) missing="$missing $package" ;;
    esac
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

VQ_BUILD_PACKAGES="build-essential cmake qt6-base-dev libgl-dev libpng-dev libfreetype-dev libwoff-dev pkg-config libgtest-dev googletest libbenchmark-dev fonts-dejavu-core"

# vq_build_targets DIR TARGET...: configures DIR and builds only the targets named.
vq_build_targets() {
  dir="$1"
  shift
  cmake -S . -B "$dir" >/dev/null && cmake --build "$dir" -j "$(nproc)" --target "$@"
}
