# Shared by scripts/test and scripts/demo: the build tree, its private Wine prefix and the
# programs that run there as "winxp" programs (the module then loads its satellite itself;
# scripts/demo registers the demo host itself).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENNET_BUILD_DIR:-$root/build}
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer, and a crash ends the process at once instead of waiting in
# the debugger.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export WINEARCH=win32
test_programs=(classlib_tests.exe host_tests.exe device_tests.exe pages_tests.exe sweep_tests.exe)
winxp_programs=("${test_programs[@]}")
# Copies of test programs that run under Wine's default Windows version (major 6 and later).
default_version_programs=(host_tests_osdefault.exe pages_tests_osdefault.exe)
# The East Asian dialog fonts that the CJK satellites name (resources/satellite/texts), and the
# font with their glyphs that stands in for them under Wine.
cjk_dialog_fonts=("MS UI Gothic" "PMingLiU" "SimSun" "Gulim")
cjk_font_file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cjk_font_face="WenQuanYi Micro Hei"

configure_and_build() {
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; return 1; }
  # The build's own status: under pipefail a "|| true" here would hide a failed build.
  cmake --build "$build" -j"$(nproc)" 2>&1 | grep -vE '^\[ *[0-9]+%\]'
  local status=("${PIPESTATUS[@]}")
  return "${status[0]}"
}

# Creates the prefix on first use and sets the AppDefaults entries; starts a persistent
# wineserver for this prefix so that every test process reuses it.
prepare_prefix() {
  mkdir -p "$build"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating Wine prefix in $WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Debian's Wine 8 does not load the fonts of its own data folder (fonts-wine): without
  # them dialogs get substitute faces and the caption buttons show letters instead of glyphs.
  # Wine loads whatever lies in the prefix's Fonts folder.
  local wine_fonts=/usr/share/wine/fonts
  [ -d "$wine_fonts" ] && ln -sf "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
  # CJK glyphs: the CJK satellites' templates name Windows' own East Asian dialog fonts,
  # which are not here; Wine takes WenQuanYi Micro Hei (Debian's fonts-wqy-microhei, with
  # Chinese, kana and Hangul) in their place. Wine's prefix links the same four faces to the
  # Latin dialog fonts, as Windows does, so the sheet's tabs show CJK too.
  ln -sf "$cjk_font_file" "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -p </dev/null >/dev/null 2>&1
  local reg="$build/winxp.reg"
  {
    echo 'REGEDIT4'
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
    for face in "${cjk_dialog_fonts[@]}"; do printf '"%s"="%s"\n' "$face" "$cjk_font_face"; done
    # Wine looks the bold Tahoma of the window captions up under a name of its own, which its
    # prefix does not link (REGEDIT4's hex(7) is a list of ANSI strings).
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n'
    printf '"Tahoma Bold"=hex(7):%s\n' "$(printf '%s,%s\0\0' "${cjk_font_file##*/}" "$cjk_font_face" \
      | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//')"
    for p in "${winxp_programs[@]}"; do
      printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s]\n"Version"="winxp"\n' "$p"
    done
    # The tests' windows are unmanaged: without a window manager (Xvfb) Wine would wait at
    # every show and hide of a top-level window.
    for p in "${test_programs[@]}" "${default_version_programs[@]}"; do
      printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n"Managed"="N"\n' "$p"
    done
  } >"$reg"
  wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
}

stop_prefix() {
  wineserver -k 2>/dev/null || true
}
