set(BENCH_LINK bf_game_app bf_scenes)
