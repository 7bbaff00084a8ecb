#!/usr/bin/env bash
# Installs the pinned npm language servers used by the integration tests into a folder of the build
# (never globally). A stamp file with the pinned list makes a second run a no-op.
set -euo pipefail
dir=${1:?usage: install-servers.sh <folder>}
pins=(pyright@1.1.414 intelephense@1.18.5 typescript-language-server@5.3.0 typescript@5.9.3)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stamp="$dir/.pins"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${pins[*]}" ] && [ -d "$dir/node_modules/.bin" ]; then
  exit 0
fi
echo "installing language servers into $dir: ${pins[*]}"
cd "$dir"
[ -f package.json ] || echo '{"name":"corvo-test-servers","private":true}' > package.json
# npm has been seen to stall for good after its downloads; a stalled attempt is ended and tried again.
for attempt in 1 2 3; do
  if timeout 600 npm install --no-audit --no-fund --loglevel=error --save-exact --fetch-retries=4 \
      --fetch-timeout=120000 "${pins[@]}"; then
    break
  fi
  [ "$attempt" = 3 ] && { echo "install-servers: npm install failed three times" >&2; exit 1; }
  echo "install-servers: npm install did not finish (attempt $attempt); trying again" >&2
done
echo "${pins[*]}" > "$stamp"
