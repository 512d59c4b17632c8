#!/usr/bin/env bash
# scripts/deps.sh on each family of systems, played by an os-release file and stand-ins for the
# package tools that write down how they were called: the family's own package manager installs
# its own list, only what is missing, and a system of no known family installs nothing and lets
# the build go on.
set -euo pipefail
deps=${1:?scripts/deps.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

stubs=$tmp/bin
mkdir -p "$stubs"
log=$tmp/calls
# Every tool writes its name and arguments to the log. The query tools say "not installed" unless
# INSTALLED is set; pacman -T then prints what it was given, as pacman does for what is missing.
for tool in apt-get dnf zypper sudo dpkg-query rpm pacman; do
    cat >"$stubs/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$log"
case "$tool" in
    sudo) exec "\$@" ;;
    dpkg-query) [ -n "\${INSTALLED:-}" ] && printf 'ii ' ; exit 0 ;;
    rpm) [ -n "\${INSTALLED:-}" ] ;;
    pacman) if [ "\$1" = -T ] && [ -z "\${INSTALLED:-}" ]; then shift; printf '%s\n' "\$@"; exit 127; fi ;;
esac
STUB
    chmod +x "$stubs/$tool"
done

# run ID ID_LIKE [INSTALLED]: deps.sh's exit code; the calls are in the log.
run() {
    printf 'ID=%s\nID_LIKE="%s"\n' "$1" "$2" >"$tmp/os-release"
    : >"$log"
    local status=0
    PATH="$stubs:/usr/bin:/bin" RAINQUILL_OS_RELEASE="$tmp/os-release" INSTALLED="${3:-}" \
        bash "$deps" >"$tmp/out" 2>&1 || status=$?
    return "$status"
}

# expect_install ID ID_LIKE MANAGER PACKAGE: MANAGER installed, PACKAGE among what it was given.
expect_install() {
    run "$1" "$2" || fail "$1: exit code $?: $(cat "$tmp/out")"
    local installs
    installs=$(grep -E '^(apt-get install|dnf install|pacman -S|zypper )' "$log" || true)
    [ "$(wc -l <<<"$installs")" -eq 1 ] && [ -n "$installs" ] ||
        fail "$1: not one install: $(cat "$log")"
    [[ "$installs" == "$3"* ]] || fail "$1: installed with '$installs', not $3"
    grep -qw -- "$4" <<<"$installs" || fail "$1: $4 not installed: $installs"
}

expect_install debian "" "apt-get install" qt6-webengine-dev
expect_install linuxmint "ubuntu debian" "apt-get install" libqt6webenginecore6-bin
expect_install fedora "" "dnf install" qt6-qtwebengine-devel
expect_install rocky "rhel centos fedora" "dnf install" qt6-qtwayland
expect_install arch "" "pacman -S" qt6-webengine
expect_install manjaro "arch" "pacman -S" noto-fonts-cjk
expect_install opensuse-tumbleweed "opensuse suse" "zypper --non-interactive install" \
    qt6-webenginewidgets-devel
grep -q '^apt-get update' <<<"$(run debian "" && cat "$log")" || fail "apt-get is not updated first"

# Everything installed: nothing to do, on every family.
for id in debian fedora arch opensuse-leap; do
    run "$id" "" yes || fail "$id, all installed: exit code $?"
    ! grep -qE '^(apt-get|dnf|zypper|pacman -S)' "$log" || fail "$id, all installed: $(cat "$log")"
done

# Another system: what is needed is named, nothing is installed, and the build goes on.
run gentoo "" || fail "gentoo: exit code $?"
[ ! -s "$log" ] || fail "gentoo: package tools were called: $(cat "$log")"
grep -q "Qt 6.4" "$tmp/out" || fail "gentoo: the needs are not named: $(cat "$tmp/out")"

[ "$failures" -eq 0 ] || exit 1
echo "OK"
