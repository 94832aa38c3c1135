#!/usr/bin/env bash
# scripts/bench-chart on small hand-made tables: every table that is there
# becomes a panel with its series, one that is not leaves its panel out, and
# no table at all is an error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
chart=$here/../../scripts/bench-chart
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "bench_chart: $*" >&2; exit 1; }

cp "$here"/bench-*-table.txt "$work/"
"$chart" "$work" >/dev/null
[ "$(head -c 8 "$work/bench-chart.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "bench-chart.png is no PNG"
for text in "Frame time per entity, by number of entities" "Norrix" "Irrlicht" "raw OpenGL" "raw OpenGL (static)" \
            "Loading a model" "Importing through Irrlicht" "sydney.md2" "20kdm2.bsp"; do
  grep -qF ">$text<" "$work/bench-chart.svg" || fail "no '$text' in bench-chart.svg"
done

rm "$work"/bench-load-table.txt "$work"/bench-import-table.txt "$work"/bench-chart.*
"$chart" "$work" >/dev/null
grep -qF ">Frame time per entity" "$work/bench-chart.svg" || fail "no scene panel with the scene table alone"
! grep -qF ">Loading a model<" "$work/bench-chart.svg" || fail "a load panel without a load table"

rm "$work"/bench-*
if "$chart" "$work" 2>/dev/null; then fail "no table, yet a chart"; fi
echo "bench_chart: ok"
