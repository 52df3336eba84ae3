# The browser build (emscripten): the same engine and game sources, the libraries scripts/web-libs
# built into LUMETTO_WEB_PREFIX, and the package made by the desktop build (LUMETTO_WEB_PAK).
# scripts/web drives it; it makes build-web/ with index.html, the service worker and the manifest.
set(LUMETTO_WEB_PREFIX "" CACHE PATH "Where scripts/web-libs installed the libraries built for the web")
set(LUMETTO_WEB_PAK "" CACHE FILEPATH "The app package made by the desktop build")
set(LUMETTO_WEB_ICONS "" CACHE PATH "The folder holding icon-192.png and icon-512.png")
set(LUMETTO_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and its files go")
if(NOT EXISTS "${LUMETTO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LUMETTO_WEB_PREFIX (${LUMETTO_WEB_PREFIX}) holds no libraries: run scripts/web")
endif()
if(NOT EXISTS "${LUMETTO_WEB_PAK}")
  message(FATAL_ERROR "LUMETTO_WEB_PAK (${LUMETTO_WEB_PAK}) is missing: run scripts/web")
endif()

# Catching is off by default in this emscripten; the engine reports errors by exception.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The components register themselves from static initialisers: the archives are linked whole.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

add_library(lumetto_warnings INTERFACE)
target_compile_options(lumetto_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-experimental-coroutine)
if(LUMETTO_WERROR)
  target_compile_options(lumetto_warnings INTERFACE -Werror)
endif()

set(LUMETTO_PACKAGE_NAME "com.zorvan.lumetto")
set(LUMETTO_PRODUCT_NAME "Lumetto")
set(LUMETTO_COMPANY "Zorvan")
configure_file(cmake/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)

set(P ${LUMETTO_WEB_PREFIX})
# The SDL2 we built goes before the sysroot's SDL 1 headers.
set(WEB_INCLUDES ${P}/include/SDL2 ${P}/include ${P}/include/freetype2 ${P}/include/harfbuzz)
# By path: -lSDL2_ttf and the like would make emcc fetch its own ports.
set(WEB_LIBS
  ${P}/lib/libSDL2_ttf.a ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a
  ${P}/lib/libharfbuzz.a ${P}/lib/libfreetype.a ${P}/lib/libpng16.a ${P}/lib/libzip.a ${P}/lib/libz.a
  ${P}/lib/libsqlite3.a ${P}/lib/libutf8proc.a ${P}/lib/libthai.a ${P}/lib/libdatrie.a ${P}/lib/libcrypto++.a)

# Desktop-only pieces stay out: the desktop speech (espeak-ng) and the desktop URL opener have web
# forms in engine/platform/web.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/platform/DesktopSpeech\\.cpp$")
# libcurl is never loaded in the browser (no dynamic loading): its client only needs the host's
# headers to build, and answers every network request with a connection error.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
# nlohmann-json is header-only: its folder alone, never the host's /usr/include.
foreach(d /usr/include/curl /usr/include/x86_64-linux-gnu/curl /usr/include/nlohmann)
  if(EXISTS ${d})
    file(COPY ${d} DESTINATION ${WEB_HOST_HEADERS})
  endif()
endforeach()
if(NOT EXISTS ${WEB_HOST_HEADERS}/curl/curl.h OR NOT EXISTS ${WEB_HOST_HEADERS}/nlohmann/json.hpp)
  message(FATAL_ERROR "the headers of libcurl or nlohmann-json are missing (scripts/setup installs them)")
endif()
add_library(lumetto_engine_lib STATIC ${ENGINE_SOURCES})
target_include_directories(lumetto_engine_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(lumetto_engine_lib SYSTEM PUBLIC ${WEB_INCLUDES} ${WEB_HOST_HEADERS})
target_link_libraries(lumetto_engine_lib PUBLIC ${WEB_LIBS} PRIVATE lumetto_warnings)
add_library(lumetto_engine INTERFACE)
target_link_libraries(lumetto_engine INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumetto_engine_lib>")

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/src/main\\.cpp$")
add_library(lumetto_game_lib STATIC ${GAME_SOURCES})
target_include_directories(lumetto_game_lib PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(lumetto_game_lib PUBLIC lumetto_engine PRIVATE lumetto_warnings)
add_library(lumetto_game INTERFACE)
target_link_libraries(lumetto_game INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumetto_game_lib>")

# SDL's audio needs these JS helpers kept; CMake would mangle the '$', so they go through a file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")

add_executable(lumetto src/main.cpp)
set_target_properties(lumetto PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${LUMETTO_WEB_SITE})
target_link_libraries(lumetto PRIVATE lumetto_game lumetto_warnings)
target_link_options(lumetto PRIVATE
  @${CMAKE_BINARY_DIR}/web-link.rsp
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=1 -sMODULARIZE=0
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_lumetto_rect,_lumetto_pref,_lumetto_frame_median]
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  # The package and Thai word-break dictionary, at the paths the game looks for them.
  "SHELL:--preload-file ${LUMETTO_WEB_PAK}@/lumetto.pak"
  "SHELL:--preload-file /usr/share/libthai/thbrk.tri@/usr/share/libthai/thbrk.tri")
set_property(TARGET lumetto APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/pre.js ${LUMETTO_WEB_PAK})

# The page, the service worker (its cache named after this build's files) and the manifest.
add_custom_command(TARGET lumetto POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOUT=${LUMETTO_WEB_SITE} -DSRC=${CMAKE_SOURCE_DIR}/web -DICONS=${LUMETTO_WEB_ICONS}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
  VERBATIM)

# The bare SDL2 page the web build is measured against (bench/web/measure.mjs): the same SDL2,
# flags and canvas, one clear and present per animation frame. Not part of build-web/.
add_executable(lumetto-bare-web bench/web/BareWeb.cpp)
set_target_properties(lumetto-bare-web PROPERTIES SUFFIX ".js" OUTPUT_NAME bare
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-site)
target_include_directories(lumetto-bare-web SYSTEM PRIVATE ${P}/include/SDL2 ${P}/include)
target_link_libraries(lumetto-bare-web PRIVATE ${P}/lib/libSDL2.a)
target_link_options(lumetto-bare-web PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=[_main,_bare_frame_median])
add_custom_command(TARGET lumetto-bare-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/web/bare.html ${CMAKE_BINARY_DIR}/bench-site/index.html
  VERBATIM)
