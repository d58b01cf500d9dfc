set(BENCH_LINK bf_audio PkgConfig::MPG123)
# The decode benchmark reads the song rendered by test_audio; the target is made after this file is read, so
# the dependency is added once the folder is processed.
if(TARGET test_audio)
  cmake_language(DEFER CALL add_dependencies bench_audio test_audio)
endif()
