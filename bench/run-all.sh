#!/usr/bin/env bash
# Runs every benchmark script in this directory (bench/*.sh) in turn; one that fails is reported
# and the others still run. Benchmarks print figures; they do not judge them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

failed=()
for script in "$here"/*.sh; do
    [ "$script" -ef "${BASH_SOURCE[0]}" ] && continue
    bash "$script" </dev/null || failed+=("$(basename "$script")")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "benchmarks that failed: ${failed[*]}" >&2
    exit 1
fi
