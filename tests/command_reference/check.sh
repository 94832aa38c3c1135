#!/usr/bin/env bash
# The staleness check of docs/COMMANDS.md fails whenever the reference no
# longer matches what it is generated from: each case changes one source in a
# copy of the tree (or the reference itself) and expects --check to fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/docs"
  cp "$root/scripts/generate-command-reference" "$work/tree/scripts/"
  cp -r "$root/engine" "$root/collision" "$root/platform" "$work/tree/"
  cp "$root/docs/COMMANDS.md" "$work/tree/docs/"
}
check() { python3 "$work/tree/scripts/generate-command-reference" --check >/dev/null 2>&1; }

fresh_copy
check || { echo "check.sh: --check fails on an unchanged copy" >&2; exit 1; }

failed=0
# file @ sed expression @ what it stands for
while IFS='@' read -r file edit what; do
  file=${file% }; edit=${edit# }; edit=${edit% }; what=${what# }
  fresh_copy
  sed -i "$edit" "$work/tree/$file"
  cmp -s "$root/$file" "$work/tree/$file" && { echo "check.sh: the edit of $file changed nothing" >&2; failed=1; continue; }
  if check; then
    echo "check.sh: --check passed a stale reference: $what" >&2
    failed=1
  fi
done <<'CASES'
engine/commands/camera_commands.h @ s|a new camera has 1 and 1000|a new camera has 2 and 1000| @ a command's own comment
engine/commands/camera_commands.h @ s|int CameraRange(TCamera\* cam, float near_dist, float far_dist);|int CameraRange(TCamera* cam, float near_dist, float far_dist = 9);| @ a default argument
engine/scene/camera.h @ s|Only 1 switches a clear on.|Only 2 switches a clear on.| @ a class member's comment
engine/norrix.h @ s|angles are|angles are all| @ the rules at the top of the chief header
platform/keyboard.h @ s|1 while the key is down|2 while the key is down| @ a platform function's comment
platform/keyboard.cpp @ s|case SDL_SCANCODE_LEFT: return 37;|case SDL_SCANCODE_LEFT: return 38;| @ a key code
docs/COMMANDS.md @ $a\\extra line @ the reference edited by hand
CASES

fresh_copy
rm "$work/tree/docs/COMMANDS.md"
if check; then echo "check.sh: --check passed with no reference at all" >&2; failed=1; fi
exit "$failed"
