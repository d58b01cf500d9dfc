#!/usr/bin/env bash
# Soak: N headless matches in one run of the game, its resident memory sampled as it goes; prints the
# figures and the growth once the first results screen has built its caches, so a leak shows as a number.
#   scripts/soak.sh [MATCHES] [extra game options...]
# Default: the bundled song Neon Skyline in Normal mode, played perfectly by the bot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${BF_GAME:-$root/build/app/beatfall}"
matches="${1:-20}"
shift || true
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(--play neon_skyline --mode Normal)

data="$(mktemp -d /tmp/bf-soak-XXXXXX)"
trap 'rm -rf "$data"' EXIT
out="$data/stdout"
"$game" --headless --autoplay P --skip-tutorial --data-dir "$data/profile" --matches "$matches" \
  "${options[@]}" >"$out" 2>"$data/stderr" &
pid=$!

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }
peak=0
first_match_rss=""
samples=0
seen=0
series=""
while kill -0 "$pid" 2>/dev/null; do
  rss="$(rss_kb "$pid")"
  if [ -n "$rss" ]; then
    samples=$((samples + 1))
    [ "$rss" -gt "$peak" ] && peak="$rss"
    done_matches="$(grep -c '"event":"match"' "$out" || true)"
    if [ -z "$first_match_rss" ] && [ "$done_matches" -ge 1 ]; then first_match_rss="$rss"; fi
    if [ "$done_matches" -gt "$seen" ]; then
      seen="$done_matches"
      series="$series $((rss / 1024))"
    fi
    last_rss="$rss"
  fi
  sleep 0.2
done
wait "$pid" && status=0 || status=$?
played="$(grep -c '"event":"match"' "$out" || true)"
echo "soak: $played of $matches matches played (exit $status), $samples samples"
echo "soak: RSS after the first match $(( ${first_match_rss:-0} / 1024 )) MB, at the end $(( ${last_rss:-0} / 1024 )) MB, peak $(( peak / 1024 )) MB"
echo "soak: RSS in MB as each match ended:$series"
# The first results screen builds its art and caches, so steady state starts with the second match.
second="$(echo "$series" | awk '{print ($2 == "" ? $1 : $2)}')"
echo "soak: growth from the end of the second match to the last $(( ${last_rss:-0} / 1024 - ${second:-0} )) MB"
[ "$status" -eq 0 ] && [ "$played" -eq "$matches" ]
