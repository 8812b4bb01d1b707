#!/usr/bin/env bash
# The package's tests (tests/package/CMakeLists.txt):
#     package_test.sh build CPACK BUILD_DIR OUT    makes OUT/velmo_*.deb from the built tree
#     package_test.sh station OUT                  unpacks it and runs a station's first start
#     package_test.sh lintian OUT                  lintian, no error allowed (77: not installed)
set -euo pipefail
# A grep after a pipe reads all of its input (no -q): under pipefail, a command whose output grep
# stopped reading would fail the check by a broken pipe.

fail() { echo "FAIL: $*" >&2; exit 1; }

package() { find "$1" -maxdepth 1 -name 'velmo_*.deb' -print -quit; }

build_package() {
  local cpack=$1 build=$2 out=$3
  rm -rf "$out"
  "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; fail "cpack failed"; }
  [ -n "$(package "$out")" ] || fail "cpack made no velmo_*.deb in $out"
}

run_lintian() {
  local deb
  deb=$(package "$1")
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (./scripts/package installs it)"
    exit 77
  fi
  lintian --fail-on error "$deb"
}

# --- the station --------------------------------------------------------------------------------

scratch=
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}

# velmo EXPECTED-CODE ARGS...: runs the unpacked velmo; its output is in $scratch/out. Standard error
# must stay empty: no toolkit diagnostics, no complaint.
velmo() {
  local expected=$1; shift
  local code=0
  "$prefix/bin/velmo" "$@" >"$scratch/out" 2>"$scratch/err" || code=$?
  if [ "$code" != "$expected" ]; then
    cat "$scratch/out" "$scratch/err" >&2
    fail "velmo $* ended with $code, not $expected"
  fi
  if [ -s "$scratch/err" ]; then cat "$scratch/err" >&2; fail "velmo $* wrote to standard error"; fi
}

expect_line() {
  grep -qxF -- "$1" "$scratch/out" || { cat "$scratch/out" >&2; fail "no line \"$1\""; }
}

expect_match() {
  grep -qE -- "$1" "$scratch/out" || { cat "$scratch/out" >&2; fail "nothing matches \"$1\""; }
}

# Completion candidates for the words given, the last one being completed.
complete_words() {
  PATH="$prefix/bin:$PATH" bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmo; printf "%s\n" "${COMPREPLY[@]}"' \
    completion "$prefix/share/bash-completion/completions/velmo" "$@"
}

station() {
  local deb
  deb=$(package "$1")
  scratch=$(mktemp -d)
  trap cleanup EXIT
  dpkg-deb -x "$deb" "$scratch/root"
  prefix="$scratch/root/usr"

  # A fresh account: its own registry store, no display, no runtime folder, no language choice.
  export HOME="$scratch/home" VELMO_REGISTRY="$scratch/registry.sqlite3" VELMO_LOG="$scratch/velmo.log"
  unset XDG_RUNTIME_DIR XDG_DATA_HOME XDG_STATE_HOME DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_LOGGING_RULES \
        VELMO_LANG_DIR VELMO_LANGUAGE
  mkdir -p "$HOME"

  echo "== what the package declares and links"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for dependency in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6charts6 libqt6svg6 libpugixml1v5 libsqlite3-0 qt6-qpa-plugins; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
  done
  readelf -d "$prefix/bin/velmo" | grep -F 'Library runpath: [$ORIGIN/../lib/velmo]' >/dev/null || fail "velmo's RUNPATH"
  for library in "$prefix"/lib/velmo/*.so; do
    readelf -d "$library" | grep -F 'Library runpath: [$ORIGIN]' >/dev/null || fail "RUNPATH of $library"
  done
  # Every library of ours from the unpacked tree, none from the build tree.
  local ours
  ours=$(ldd "$prefix/bin/velmo" "$prefix/lib/velmo/libvelmoVORN.so" | grep -F libvelmo_ | awk '{print $3}' | sort -u)
  [ -n "$ours" ] || fail "velmo links none of its libraries"
  for library in $ours; do
    [ "$(realpath "$library")" = "$(realpath "$prefix/lib/velmo/$(basename "$library")")" ] || fail "$library is loaded"
  done
  zcat "$prefix/share/man/man1/velmo.1.gz" | grep -x '\.SS doctor' >/dev/null || fail "velmo.1 lacks the doctor group"
  # The station on the desktop: an entry that starts velmo station with an icon that is there.
  local entry="$prefix/share/applications/velmo-station.desktop"
  [ -f "$entry" ] || fail "no desktop entry"
  grep -qx 'Exec=velmo station' "$entry" || fail "the desktop entry does not start velmo station"
  grep -qx 'Icon=velmo' "$entry" || fail "the desktop entry names no icon velmo"
  [ -f "$prefix/share/icons/hicolor/32x32/apps/velmo.png" ] || fail "the desktop entry's icon is not installed"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "desktop-file-validate"; fi
  for library in libvelmo_charts.so libvelmo_station.so; do
    [ -f "$prefix/lib/velmo/$library" ] || fail "$library is not installed"
  done
  zcat "$prefix/share/man/man1/vorn-sim.1.gz" | grep '^\.TH VORN-SIM 1' >/dev/null || fail "vorn-sim.1"
  # The manual pages name installed files, none of the source tree.
  [ -f "$prefix/share/doc/velmo/SCENARIO.md" ] || fail "SCENARIO.md is not installed"
  zcat "$prefix/share/man/man1/vorn-sim.1.gz" | grep -F 'share/doc/velmo/SCENARIO.md' >/dev/null || fail "vorn-sim.1 names no installed SCENARIO.md"
  if zcat "$prefix/share/man/man1/velmo.1.gz" "$prefix/share/man/man1/vorn-sim.1.gz" | grep -E 'simulator/SCENARIO|examples/standards' >/dev/null; then
    fail "a manual page names a file of the source tree"
  fi

  echo "== first start"
  velmo 1 doctor
  expect_line "ok  files           installed in $prefix; data in $prefix/share/velmo"
  expect_match "^no  registry store  $VELMO_REGISTRY does not exist yet"
  [ ! -e "$VELMO_REGISTRY" ] || fail "doctor created the registry store"

  velmo 0 plugin register
  expect_line "registered $prefix/lib/velmo/libvelmoVORN.so"
  velmo 0 template install
  velmo 0 catalogue
  expect_line "VORN Safety Tester 2.2.2 (VORN(IN))"
  velmo 0 create 410 --out "$scratch/test-410.xml"
  grep -q 'VORN(IN)' "$scratch/test-410.xml" || fail "the created test names no plug-in"

  velmo 1 doctor
  expect_line "ok  registry store  $VELMO_REGISTRY"
  expect_line "ok  plug-in         velmoVORN.CVORNPlugin registered as $prefix/lib/velmo/libvelmoVORN.so, loads"
  expect_line "ok  template        installed, $(stat -c %s "$prefix/share/velmo/template-data.xml") bytes, the shipped $prefix/share/velmo/template-data.xml"
  expect_match '^no  port            VORN\(IN\) has no port'
  expect_line "ok  language        en, $prefix/share/velmo/lang/en.lang"
  expect_match '^ok  display         none'

  echo "== the main job against the simulated tester, on the shipped procedure and default scenario"
  VORN_TIME_SCALE=0.02 velmo 0 run "$prefix/share/velmo/procedures/class1-bf-stepwise.xml" --class I --applied-part BF --simulate --operator auto \
    --results "$scratch/class1.results.xml" --report "$scratch/class1.pdf" --junit "$scratch/class1.junit.xml"
  expect_match '^simulated tester on /dev/pts/[0-9]+ \(class1-pass\.scn\)$'
  expect_match '^Summary: tests \(8\): passed 8, failed 0$'
  expect_line 'Overall result: passed'
  [ "$(head -c 5 "$scratch/class1.pdf")" = "%PDF-" ] || fail "no PDF report"
  grep -q '<testsuite' "$scratch/class1.junit.xml" || fail "no JUnit report"
  grep -q 'ResultItem' "$scratch/class1.results.xml" || fail "no stored results"

  echo "== the packaged simulator as the tester"
  "$prefix/bin/vorn-sim" --pty --scenario "$prefix/share/velmo/sim/default.scn" >"$scratch/sim.out" &
  sim_pid=$!
  for _ in $(seq 200); do [ -s "$scratch/sim.out" ] && break; sleep 0.05; done
  local pty
  pty=$(head -n 1 "$scratch/sim.out")
  [ -n "$pty" ] || fail "vorn-sim printed no line"
  velmo 0 ports assign "VORN(IN)" "$pty"
  velmo 0 doctor
  expect_line "ok  port            VORN(IN) on port 1, $pty, a terminal"

  echo "== language and messages"
  VELMO_LANGUAGE=de velmo 0 doctor
  expect_line "ok  language        de, $prefix/share/velmo/lang/de.lang"
  # Our own diagnostics still reach the user, the toolkit's do not.
  mkdir "$scratch/lang"
  printf '[VORN]\nnot a line\n' >"$scratch/lang/de.lang"
  VELMO_LANG_DIR="$scratch/lang" VELMO_LANGUAGE=de "$prefix/bin/velmo" catalogue >/dev/null 2>"$scratch/err"
  grep -qF "$scratch/lang/de.lang:2: malformed line skipped" "$scratch/err" || { cat "$scratch/err"; fail "own warning lost"; }
  if grep -v 'malformed line skipped' "$scratch/err" | grep . >/dev/null; then cat "$scratch/err"; fail "other messages"; fi

  echo "== completion"
  local -a cases=(
    "doctor|velmo|d"
    "register|velmo|plugin|r"
    "--xml|velmo|catalogue|--x"
    "--force|velmo|ports|assign|VORN(IN)|--f"
    "test-410.xml|velmo|report|render|test-4"
    "--applied-part|velmo|run|--app"
    "CF|velmo|create|2000|--applied-part|C"
    "IP|velmo|run|--class|I"
  )
  for case in "${cases[@]}"; do
    IFS='|' read -r -a words <<<"$case"
    local offered
    offered=$(cd "$scratch" && complete_words "${words[@]:1}")
    grep -qxF -- "${words[0]}" <<<"$offered" ||
      fail "completing ${words[*]:1} offers no ${words[0]} but: $(tr '\n' ' ' <<<"$offered"); velmo --help: $("$prefix/bin/velmo" --help 2>&1 | head -c 600; echo " (exit ${PIPESTATUS[0]})")"
  done

  echo "package station: ok"
}

case ${1:-} in
  build) build_package "$2" "$3" "$4" ;;
  station) station "$2" ;;
  lintian) run_lintian "$2" ;;
  *) echo "usage: package_test.sh build CPACK BUILD_DIR OUT | station OUT | lintian OUT" >&2; exit 2 ;;
esac
