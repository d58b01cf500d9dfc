set(BENCH_LINK bf_services bf_audio)
# Reads the rhythm songs rendered by test_audio.
if(TARGET test_audio)
  cmake_language(DEFER CALL add_dependencies bench_rhythm test_audio)
endif()
