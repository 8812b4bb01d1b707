# Each subsystem adds itself when its folder has a CMakeLists.txt, so that pieces can land one by one.
foreach(dir platform/automation platform/registry platform/windowing simulator velmoVORN/host
            workbench velmoVORN tests bench fuzz)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
