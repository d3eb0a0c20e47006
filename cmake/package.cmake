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
