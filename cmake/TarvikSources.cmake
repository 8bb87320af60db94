# Source lists are gathered per folder. Window code of the platform and common folders lives in
# their "widgets" subfolder and goes to tarvik_ui; everything else there is window-free core code.
function(tarvik_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
