#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seeds of the mib_catalog fuzz target: the catalog the MIB parser
# makes of our own fixtures (tests/data/mib), and of each fixture alone.
#   fuzz/make-mib-catalog-seeds.sh BUILD-FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
parser=${1:?build folder}/src/mibparser/tolvane-mibparser
out=fuzz/corpus/mib_catalog
mkdir -p "$out"
"$parser" --only "$out/fixtures.catalog" tests/data/mib
for f in tests/data/mib/*; do
  "$parser" --only "$out/$(basename "$f").catalog" "$f"
done
