#!/usr/bin/env bash
# make lint: every C++ file of the tree against .clang-format, and every compiled one against
# .clang-tidy, with the compile commands of the build in BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

mapfile -d '' sources < <(git ls-files -z '*.cpp' '*.h')
echo "lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json: build first" >&2; exit 1; }
# Only the tree's own sources: Qt's generated files (moc, resources) are not ours to change.
root=$(pwd)
mapfile -t compiled < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(commands)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + os.sep) and "/build" not in path[len(root):] and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "lint: clang-tidy on ${#compiled[@]} files"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${compiled[@]}" >"$build/clang-tidy.log" 2>&1 || {
    sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E 'warning:|error:' | sort -u >&2
    echo "lint: clang-tidy found the problems above (whole log: $build/clang-tidy.log)" >&2
    exit 1
}
echo "lint: clean"
