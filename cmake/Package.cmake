# The app package: assets/, the built question packs, generated sounds and the Noto fonts in one zip.
set(LUMETTO_PAK ${CMAKE_BINARY_DIR}/lumetto.pak)
set(PAK_STAGE ${CMAKE_BINARY_DIR}/pak)
set(NOTO_DIR /usr/share/fonts/truetype/noto)
set(PAK_FONTS NotoSans-Regular.ttf NotoSans-Bold.ttf NotoSansThai-Regular.ttf NotoSansThai-Bold.ttf)

file(GLOB_RECURSE PAK_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB QUESTION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/questions/*.tsv)

set(PAK_STEPS
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PAK_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAK_STAGE}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${PAK_STAGE}/assets)
foreach(f ${PAK_FONTS})
  list(APPEND PAK_STEPS COMMAND ${CMAKE_COMMAND} -E copy ${NOTO_DIR}/${f} ${PAK_STAGE}/fonts/${f})
endforeach()
set(PAK_DEPENDS ${PAK_ASSETS})
# --strict: a possible give-away (see lumetto-questions check) fails the build like a broken row.
if(TARGET lumetto-questions AND QUESTION_SOURCES)
  list(APPEND PAK_STEPS COMMAND lumetto-questions build --strict ${CMAKE_SOURCE_DIR}/content/questions ${PAK_STAGE}/assets)
  list(APPEND PAK_DEPENDS lumetto-questions ${QUESTION_SOURCES})
endif()
if(TARGET lumetto-sounds)
  list(APPEND PAK_STEPS COMMAND lumetto-sounds ${PAK_STAGE}/assets/sounds)
  list(APPEND PAK_DEPENDS lumetto-sounds)
endif()

add_custom_command(OUTPUT ${LUMETTO_PAK}
  ${PAK_STEPS}
  # Fonts are read whole at every start and the question packs are zips already: stored, they cost no
  # inflate and the package is barely larger.
  COMMAND ${CMAKE_COMMAND} -E rm -f ${LUMETTO_PAK}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PAK_STAGE} zip -q -r -X -n .ttf:.zip ${LUMETTO_PAK} assets fonts
  DEPENDS ${PAK_DEPENDS}
  COMMENT "Packing lumetto.pak"
  VERBATIM)
add_custom_target(lumetto_pak ALL DEPENDS ${LUMETTO_PAK})
