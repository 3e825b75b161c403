#!/usr/bin/env bash
# The platform's private headers are out of the program's reach: a file of app/, compiled with
# the options the build gives app/wndproc.cpp, finds every public header and none of the
# private ones (internal.h, core/, gdi/). Usage: private_headers_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/private-headers.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The compiler and its options for app/wndproc.cpp, without the file and its output.
mapfile -d '' compile < <(python3 - "$build/compile_commands.json" <<'EOF'
import json, shlex, sys
entry = next(e for e in json.load(open(sys.argv[1])) if e["file"].endswith("/app/wndproc.cpp"))
words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
kept, skip = [], False
for word in words:
    if skip:
        skip = False
    elif word in ("-o", "-MF", "-MT", "-MQ"):
        skip = True
    elif word not in ("-c", "-MD", "-MMD") and not word.endswith("/app/wndproc.cpp"):
        kept.append(word)
sys.stdout.write("".join(word + "\0" for word in kept))
EOF
)
[ "${#compile[@]}" -gt 1 ] || { echo "no compile command for app/wndproc.cpp in $build" >&2; exit 1; }

failures=0
# probe HEADER: compiles a file of app/ that includes HEADER; its messages land in $work/messages.
probe() {
    printf '#include "%s"\n' "$1" >"$work/probe.cpp"
    "${compile[@]}" -fsyntax-only "$work/probe.cpp" >"$work/messages" 2>&1
}
for header in win16.h host.h resource.h files.h formats.h editor_state.h; do
    probe "$header" || { echo "app/ cannot include the public $header:"; cat "$work/messages"; failures=1; }
done
for header in internal.h core/kernel_files.h core/file_replace.h core/user.h gdi/gdi.h \
              kernel_files.h file_replace.h user.h gdi.h; do
    if probe "$header"; then
        echo "app/ includes the platform's private $header"; failures=1
    elif ! grep -qF "$header: No such file or directory" "$work/messages"; then
        echo "including $header failed otherwise than by not finding it:"; cat "$work/messages"; failures=1
    fi
done
exit "$failures"
