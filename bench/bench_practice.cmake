set(BENCH_LINK bf_audio)
# The section is cut from the song rendered by test_audio.
if(TARGET test_audio)
  cmake_language(DEFER CALL add_dependencies bench_practice test_audio)
endif()
