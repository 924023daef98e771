# Sourced by run.sh, test.sh and the tools: installs the Debian packages that are missing, and only those.

# Building and running the program.
DORVENKA_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libpq-dev
  fonts-liberation2 fonts-dejavu-core qt6-translations-l10n)
# Making its Debian package on top: dpkg-shlibdeps finds the libraries' packages, with file's help.
DORVENKA_PACKAGE_PACKAGES=(dpkg-dev file)
# The tests on top of both: GoogleTest, poppler for the printed PDFs, a private PostgreSQL server, and
# the menu entry's validator.
DORVENKA_TEST_PACKAGES=(libgtest-dev libgmock-dev poppler-utils postgresql desktop-file-utils
  "${DORVENKA_PACKAGE_PACKAGES[@]}")

# ensure_packages [PACKAGE...]: the program's packages and the ones named.
ensure_packages() {
  local missing=() p
  for p in "${DORVENKA_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Installing packages needs root: run this as root, or install sudo." >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_dorvenka [CMAKE OPTION...]: everything, the tests included, in build/.
build_dorvenka() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVENKA_TESTS=ON "$@"
  cmake --build build -j"$(nproc)"
}

# build_program [CMAKE OPTION...]: the program's target alone, in build/.
build_program() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVENKA_TESTS=OFF "$@"
  cmake --build build -j"$(nproc)" --target dorvenka
}
