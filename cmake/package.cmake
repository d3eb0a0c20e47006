# The release archive, sundial-<version>.zip: the module, the player's check
# (sundial-check.exe), the players' README.txt and the licence, written by
# cmake/make_package.py. Built with the module. dist/ gets the module, the
# check, their symbols and the archive together, in every build, so that
# those there always belong to one another.
find_program(SUNDIAL_PYTHON NAMES python3 REQUIRED)
set(SUNDIAL_PACKAGE ${CMAKE_BINARY_DIR}/sundial-${PROJECT_VERSION}.zip)
add_custom_command(OUTPUT ${SUNDIAL_PACKAGE}
  COMMAND ${SUNDIAL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/make_package.py
          ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} $<TARGET_FILE:sundial> $<TARGET_FILE:sundial_check>
          ${SUNDIAL_PACKAGE}
  DEPENDS sundial $<TARGET_FILE:sundial> sundial_check $<TARGET_FILE:sundial_check>
          ${PROJECT_SOURCE_DIR}/cmake/make_package.py
          ${PROJECT_SOURCE_DIR}/docs/README.txt.in
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(sundial_package ALL DEPENDS ${SUNDIAL_PACKAGE})
if(SUNDIAL_DIST)
  add_custom_command(TARGET sundial_package POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/dist
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:sundial> $<TARGET_FILE:sundial>.debug
            $<TARGET_FILE:sundial_check> $<TARGET_FILE:sundial_check>.debug ${SUNDIAL_PACKAGE} ${PROJECT_SOURCE_DIR}/dist
    VERBATIM)
endif()

# The modder's kit, sundial-tools-<version>.zip, beside the release archive:
# the simulated host's folder as the build makes it (simhost/CMakeLists.txt),
# the demo session, the kit's README.txt (docs/tools-README.txt.in), the
# licences and the changelog, written by make_package.py as the release
# archive is. dist/ gets it with the programs' symbols, which are not in it. Called once the
# simulated host's targets stand.
set(SUNDIAL_FONT_LICENCE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH "Licence of the font")
function(sundial_kit_package)
  set(kit ${CMAKE_BINARY_DIR}/sundial-tools-${PROJECT_VERSION}.zip)
  add_custom_command(OUTPUT ${kit}
    COMMAND ${SUNDIAL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/make_package.py --kit
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} ${SUNDIAL_KIT_DIR} ${SUNDIAL_FONT_NAME} ${SUNDIAL_FONT_LICENCE}
            ${kit}
    DEPENDS sundial_kit_folder ${SUNDIAL_KIT_DIR}/sundial-tools.exe ${SUNDIAL_KIT_DIR}/sundial-window.exe
            ${SUNDIAL_KIT_DIR}/sundial-tools.dll ${SUNDIAL_KIT_DIR}/sundial.asi ${SUNDIAL_FONT_LICENCE}
            ${PROJECT_SOURCE_DIR}/cmake/make_package.py ${PROJECT_SOURCE_DIR}/docs/tools-README.txt.in
            ${PROJECT_SOURCE_DIR}/sessions/demo.session ${PROJECT_SOURCE_DIR}/CHANGELOG.md
            ${PROJECT_SOURCE_DIR}/LICENSE
    VERBATIM)
  add_custom_target(sundial_kit ALL DEPENDS ${kit})
  if(SUNDIAL_DIST)
    add_custom_command(TARGET sundial_kit POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/dist
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kit} ${SUNDIAL_KIT_SYMBOLS}/sundial-tools.exe.debug
              ${SUNDIAL_KIT_SYMBOLS}/sundial-window.exe.debug ${SUNDIAL_KIT_SYMBOLS}/sundial-tools.dll.debug
              ${PROJECT_SOURCE_DIR}/dist
      VERBATIM)
  endif()
endfunction()
