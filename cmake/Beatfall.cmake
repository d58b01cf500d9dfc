# Shared build rules: warnings, sanitizers, third-party packages, and one library per source folder.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
add_library(bf_mp3lame INTERFACE)
target_link_libraries(bf_mp3lame INTERFACE ${MP3LAME_LIBRARY})
target_include_directories(bf_mp3lame SYSTEM INTERFACE ${MP3LAME_INCLUDE_DIR})
find_library(IMGUI_LIBRARY imgui)
# The static library leaves its font rasteriser and rectangle packer to the stb library it comes with.
find_library(STB_LIBRARY stb)
if(IMGUI_LIBRARY AND STB_LIBRARY)
  add_library(bf_imgui INTERFACE)
  target_link_libraries(bf_imgui INTERFACE ${IMGUI_LIBRARY} ${STB_LIBRARY})
  target_include_directories(bf_imgui SYSTEM INTERFACE /usr/include/imgui /usr/include/imgui/backends)
endif()

# The UI font: a free font from the distribution, copied into the build's content folder.
set(BF_CONTENT_DIR ${CMAKE_BINARY_DIR}/content CACHE INTERNAL "")
find_file(BF_FONT_REGULAR Roboto-Regular.ttf PATHS /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
          /usr/share/fonts/truetype/roboto/unhinted /usr/share/fonts/truetype/roboto NO_DEFAULT_PATH)
find_file(BF_FONT_BOLD Roboto-Bold.ttf PATHS /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF
          /usr/share/fonts/truetype/roboto/unhinted /usr/share/fonts/truetype/roboto NO_DEFAULT_PATH)
file(MAKE_DIRECTORY ${BF_CONTENT_DIR}/fonts)
# The editor's panels fall back on a font with wide coverage for names in other scripts.
find_file(BF_FONT_FALLBACK DroidSansFallbackFull.ttf PATHS /usr/share/fonts/truetype/droid NO_DEFAULT_PATH)
foreach(font IN ITEMS ${BF_FONT_REGULAR} ${BF_FONT_BOLD} ${BF_FONT_FALLBACK})
  if(font)
    file(COPY ${font} DESTINATION ${BF_CONTENT_DIR}/fonts)
  endif()
endforeach()

add_library(bf_warnings INTERFACE)
target_compile_options(bf_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(BF_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(BF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# bf_library(NAME [LINK libs...]): a library of every .cpp in the calling folder (an interface library when
# the folder holds only headers). Includes are rooted at the repository, so code includes "platform/core/Log.h".
function(bf_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE bf_warnings)
    target_compile_definitions(${name} PUBLIC BF_CONTENT_DIR="${BF_CONTENT_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    target_compile_definitions(${name} INTERFACE BF_CONTENT_DIR="${BF_CONTENT_DIR}")
  endif()
endfunction()

# The game's subsystem folders (catalogue/, match/, screens/, menus/) reach each other both ways, so they build
# as one library, bf_game, above bf_foundation; each folder adds its sources with bf_game_folder(). Which
# folder may include which is checked by the include_directions test, not by the link order.
function(bf_game_library)
  add_library(bf_game STATIC)
  target_include_directories(bf_game PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(bf_game PUBLIC bf_chart bf_foundation bf_services bf_net bf_audio bf_render bf_ui bf_tween bf_input
                        PRIVATE bf_warnings)
  target_compile_definitions(bf_game PUBLIC BF_CONTENT_DIR="${BF_CONTENT_DIR}")
  # The folder names also name the library, so a target may link the subsystem it uses by its name.
  foreach(folder IN ITEMS catalogue match screens menus)
    add_library(bf_${folder} ALIAS bf_game)
  endforeach()
endfunction()

function(bf_game_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(bf_game PRIVATE ${sources})
endfunction()

# bf_test(NAME [LINK libs...]): one GoogleTest program of every .cpp in the calling folder, run by CTest.
function(bf_test name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main bf_warnings)
  target_compile_definitions(${name} PRIVATE BF_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
                             BF_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endfunction()

# Fuzz builds instrument every library for coverage; the fuzz targets add the libFuzzer main.
if(BF_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
