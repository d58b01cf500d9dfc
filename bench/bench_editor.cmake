set(BENCH_LINK bf_editor bf_chart bf_ui bf_render bf_audio bf_store)
