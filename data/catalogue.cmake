# The product catalogue: data/json/scan/ and the product pictures of
# resources/product/ (into json/scan/image/), copied into the application
# folder of the build tree and installed beside the programs.
file(GLOB_RECURSE _catalogue_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/json/scan
  ${CMAKE_CURRENT_SOURCE_DIR}/json/scan/*.json)
file(GLOB _catalogue_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/product/*.png)

set(_catalogue_outputs)
foreach(rel ${_catalogue_files})
  set(out ${TOLVANE_APP_DIR}/json/scan/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/json/scan/${rel} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/json/scan/${rel} VERBATIM)
  list(APPEND _catalogue_outputs ${out})
endforeach()
foreach(png ${_catalogue_pictures})
  get_filename_component(name ${png} NAME)
  set(out ${TOLVANE_APP_DIR}/json/scan/image/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_APP_DIR}/json/scan/image
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${png} ${out}
    DEPENDS ${png} VERBATIM)
  list(APPEND _catalogue_outputs ${out})
endforeach()
add_custom_target(tolvane_catalogue ALL DEPENDS ${_catalogue_outputs})

install(DIRECTORY json/scan/ DESTINATION json/scan FILES_MATCHING PATTERN "*.json")
install(FILES ${_catalogue_pictures} DESTINATION json/scan/image)
