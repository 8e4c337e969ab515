#!/usr/bin/env bash
# Checks of the installed program and its Debian package, one ctest test per
# command (tests/package/CMakeLists.txt sets the CB_* variables):
#   build         makes the .deb from the built tree into $CB_PACKAGE_DIR
#   contents      its control fields, its files (FHS places only), and the
#                 desktop entry, AppStream data, icons and man page it holds
#   lintian       lintian finds no error (warnings are printed)
#   runs          (inside scripts/xsession.sh) unpacked into a scratch root,
#                 the program starts there with its modules and its guide
#                 from that root, and loads the web engine from it
#   dpkg-root     installed and purged in a scratch dpkg root: nothing stays
#   make-install  installed under a prefix, still runs once the prefix is
#                 moved, and uninstalled without a file left behind
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d /tmp/cb-package.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null; kill -KILL "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# wait_until SECONDS COMMAND...: true once the command succeeds.
wait_until() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

package_file() {
  local f=$CB_PACKAGE_DIR/cuttlebox_${CB_VERSION}_$(dpkg --print-architecture).deb
  [ -f "$f" ] || fail "no package $f (the package_build test makes it)"
  echo "$f"
}

# Private XDG folders for one run of the program, without the splash.
private_home() {
  local home=$1
  mkdir -p "$home"/{config/Veldra,data,runtime,cache}
  chmod 700 "$home"/{config,data,runtime,cache}
  printf '[Settings]\nSplashScreen4=N\n' >"$home/config/Veldra/Cuttlebox.conf"
  export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime XDG_CACHE_HOME=$home/cache
}

# Where an installed file may lie: the FHS places a desktop program uses.
fhs_place() {
  local id=${CB_APP_ID//./\\.}
  grep -Eq "^\./usr/(bin/cuttlebox|lib/cuttlebox/[^/]+\.so|share/(cuttlebox/help/.+|doc/cuttlebox/(copyright|changelog\.gz)|man/man1/cuttlebox\.1\.gz|applications/$id\.desktop|metainfo/$id\.metainfo\.xml|icons/hicolor/(scalable/apps/$id\.svg|[0-9]+x[0-9]+/apps/$id\.png)|bash-completion/completions/cuttlebox))$" <<<"$1"
}

check_build() {
  rm -rf "$CB_PACKAGE_DIR"
  (cd "$CB_BUILD" && cpack -G DEB -B "$CB_PACKAGE_DIR") >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; fail "cpack"; }
  package_file >/dev/null
  echo "made $(package_file)"
}

check_contents() {
  local deb root
  deb=$(package_file)
  root=$scratch/root

  # Control fields: the project's version, the libraries found by
  # dpkg-shlibdeps and those opened at run time, a long description.
  [ "$(dpkg-deb -f "$deb" Package)" = cuttlebox ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$CB_VERSION" ] || fail "version $(dpkg-deb -f "$deb" Version) is not $CB_VERSION"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for p in libc6 libqt6widgets6 libqt6webenginewidgets6 libsqlite3-0 libhunspell-1.7-0 qt6-qpa-plugins \
           libqt6webenginecore6-bin libcurl4 libcanberra0; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 4 ] || fail "no long description"

  # Every entry owned by root, every file in an FHS place; the executable
  # is executable, nothing else is.
  local bad=0 mode owner path
  while read -r mode owner _ _ _ path _; do
    [ "$owner" = root/root ] || { echo "not root's: $owner $path"; bad=1; }
    [[ $mode == d* ]] && continue
    fhs_place "$path" || { echo "outside the FHS places: $path"; bad=1; }
    if [ "$path" = ./usr/bin/cuttlebox ]; then
      [ "$mode" = -rwxr-xr-x ] || { echo "mode $mode: $path"; bad=1; }
    else
      [ "$mode" = -rw-r--r-- ] || { echo "mode $mode: $path"; bad=1; }
    fi
  done < <(dpkg-deb -c "$deb")
  [ $bad -eq 0 ] || fail "package contents (dpkg -c above)"

  dpkg-deb -x "$deb" "$root"
  local share=$root/usr/share desktop=$root/usr/share/applications/$CB_APP_ID.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$share/metainfo/$CB_APP_ID.metainfo.xml" || fail "appstreamcli validate"
  grep -q "<release version=\"$CB_VERSION\"" "$share/metainfo/$CB_APP_ID.metainfo.xml" \
    || fail "the newest AppStream release is not $CB_VERSION"
  grep -qx "Icon=$CB_APP_ID" "$desktop" || fail "the desktop entry names another icon"
  # Each command of the entry and its actions runs the installed program.
  grep '^Exec=' "$desktop" | while read -r line; do
    [[ $line == Exec=cuttlebox || $line == "Exec=cuttlebox "* ]] || fail "$line"
  done
  # and each action's command is one the program knows.
  local action
  while read -r action; do
    "$root/usr/bin/cuttlebox" help "$action" >/dev/null 2>&1 || fail "the entry's action runs an unknown command: $action"
  done < <(sed -n 's/^Exec=cuttlebox \([a-z-]*\).*/\1/p' "$desktop")

  # Icons: the scalable picture and each PNG at its size.
  grep -q '<svg' "$share/icons/hicolor/scalable/apps/$CB_APP_ID.svg" || fail "no scalable icon"
  for size in 16 22 24 32 48 64 128 256; do
    local png=$share/icons/hicolor/${size}x$size/apps/$CB_APP_ID.png
    file "$png" | grep -q "PNG image data, $size x $size," || fail "icon $png: $(file "$png")"
  done

  # The man page and the guide, where they are looked for.
  zcat "$share/man/man1/cuttlebox.1.gz" | grep -q '^\.TH CUTTLEBOX 1' || fail "man page"
  [ -f "$share/cuttlebox/help/cuttlebox.html" ] || fail "user guide"
  [ -f "$share/bash-completion/completions/cuttlebox" ] || fail "bash completion"

  # The unpacked program answers with the package's version.
  [ "$("$root/usr/bin/cuttlebox" --version)" = "Cuttlebox $CB_VERSION" ] || fail "--version"
  echo "contents ok"
}

check_lintian() {
  local deb
  deb=$(package_file)
  # Errors fail; warnings and notes are printed for the record.
  lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"
  echo "lintian: no errors"
}

# Inside scripts/xsession.sh.
check_runs() {
  local deb root app
  deb=$(package_file)
  root=$scratch/root
  dpkg-deb -x "$deb" "$root"
  app=$root/usr/bin/cuttlebox
  private_home "$scratch/home"
  unset CB_NO_WEBENGINE

  "$app" >"$scratch/app.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  window() { xdotool search --onlyvisible --pid "$pid" --name '^Cuttlebox$' | head -n1; }
  has_window() { [ -n "$(window)" ]; }
  wait_until 60 has_window || true
  local win
  win=$(window)
  [ -n "$win" ] || { cat "$scratch/app.log"; fail "no main window"; }

  # The program module came from the unpacked root.
  grep -q " $root/usr/lib/cuttlebox/libcuttlebox_program.so$" "/proc/$pid/maps" \
    || fail "the program module was not loaded from $root/usr/lib/cuttlebox"
  # The desktop matches the window to the entry by its class.
  local class
  class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$CB_APP_ID.desktop")
  xprop -id "$win" WM_CLASS | grep -q "\"$class\"\$" || fail "WM_CLASS $(xprop -id "$win" WM_CLASS) is not $class"
  # The start page links to the installed guide.
  grep -q "file://$root/usr/share/cuttlebox/help/cuttlebox.html#" "$XDG_DATA_HOME/Cuttlebox/index.html" \
    || fail "the start page does not link to the installed guide"
  # The command line reaches it.
  "$app" status >/dev/null || fail "cuttlebox status"

  # Tools > View as HTML brings up the web engine, loaded from lib/.
  xdotool windowactivate --sync "$win"
  xdotool key --clearmodifiers alt+t
  xdotool key --clearmodifiers h
  wait_until 60 grep -q " $root/usr/lib/cuttlebox/libcuttlebox_web.so$" "/proc/$pid/maps" \
    || { cat "$scratch/app.log"; fail "the web module was not loaded from $root/usr/lib/cuttlebox"; }

  kill -TERM "$pid"
  local rc=0
  wait "$pid" || rc=$?
  pids=()
  [ $rc -eq 0 ] || { cat "$scratch/app.log"; fail "exit code $rc after SIGTERM"; }
  echo "the unpacked program ran"
}

check_dpkg_root() {
  local deb root
  deb=$(package_file)
  root=$scratch/root
  mkdir -p "$root/var/lib/dpkg/"{info,updates,triggers}
  touch "$root/var/lib/dpkg/status"
  local dpkg=(dpkg --root="$root" --force-not-root --log=/dev/null)
  # The scratch root has none of the libraries: only our files are at stake.
  "${dpkg[@]}" --force-depends -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i"; }
  [ -x "$root/usr/bin/cuttlebox" ] || fail "not installed"
  "${dpkg[@]}" --purge cuttlebox >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg --purge"; }
  local left
  left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
  [ -z "$left" ] || fail "left behind after purge: $left"
  echo "purge left nothing"
}

check_make_install() {
  local prefix=$scratch/prefix moved=$scratch/moved
  bash "$CB_SOURCE/scripts/install.sh" "$CB_BUILD" "$prefix" >/dev/null
  local id=$CB_APP_ID
  for f in bin/cuttlebox lib/cuttlebox/libcuttlebox_program.so lib/cuttlebox/libcuttlebox_web.so \
           share/cuttlebox/help/cuttlebox.html share/man/man1/cuttlebox.1.gz share/applications/$id.desktop \
           share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
           share/icons/hicolor/48x48/apps/$id.png; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
  done

  # Moved elsewhere, the program still finds its module by its own place.
  mv "$prefix" "$moved"
  private_home "$scratch/home"
  local rc=0
  LD_DEBUG=files "$moved/bin/cuttlebox" count >/dev/null 2>"$scratch/count.log" || rc=$?
  grep -q "file=$moved/lib/cuttlebox/libcuttlebox_program.so " "$scratch/count.log" \
    || { grep -v '^ *[0-9]*:' "$scratch/count.log"; fail "the moved program did not load its own module"; }
  [ $rc -eq 3 ] || { grep -v '^ *[0-9]*:' "$scratch/count.log"; fail "count exit code $rc (3: not running)"; }
  mv "$moved" "$prefix"

  bash "$CB_SOURCE/scripts/uninstall.sh" "$CB_BUILD/installed-files.txt" >/dev/null
  local left
  left=$(cd "$prefix" && find . -mindepth 1 \( -not -type d -o -name 'cuttlebox*' -o -path './share/icons/*' \))
  [ -z "$left" ] || fail "left behind after uninstall: $left"
  [ ! -e "$CB_BUILD/installed-files.txt" ] || fail "the list of installed files stayed"
  echo "install, move and uninstall ok"
}

case ${1:-} in
  build) check_build ;;
  contents) check_contents ;;
  lintian) check_lintian ;;
  runs) check_runs ;;
  dpkg-root) check_dpkg_root ;;
  make-install) check_make_install ;;
  *) fail "usage: check-package.sh build|contents|lintian|runs|dpkg-root|make-install" ;;
esac
