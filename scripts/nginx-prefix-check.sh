#!/usr/bin/env bash
# The content folder served by nginx under a path prefix, and one bot match played from it.
#   scripts/nginx-prefix-check.sh [BUILD_DIR]     (needs nginx; make build first)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
command -v nginx >/dev/null || { echo "nginx is not installed (apt-get install nginx)" >&2; exit 2; }
work="$(mktemp -d /tmp/bf-nginx-XXXXXX)"
port=$((20000 + RANDOM % 20000))
cleanup() { [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/logs"
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 64; }
http {
  access_log $work/logs/access.log;
  types { application/json json; audio/mpeg mp3; image/png png; }
  server {
    listen 127.0.0.1:$port;
    location /games/beatfall/ { alias $build/content/server/; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work"
sleep 0.3
line="$(timeout 300 "$build/app/beatfall" --headless --data-dir "$work/data" --skip-tutorial \
  --server "http://127.0.0.1:$port/games/beatfall" --autoplay P --play neon_skyline --mode Normal \
  --frames 30000 2>"$work/game.err" | grep '"event":"match"' || true)"
echo "requests under /games/beatfall/: $(grep -c ' /games/beatfall/' "$work/logs/access.log")"
if [[ "$line" == *'"result":"finished"'* ]]; then
  echo "played from nginx under a path prefix: $line"
else
  echo "no finished match from nginx under a path prefix" >&2
  tail -20 "$work/game.err" >&2
  exit 1
fi
