# Run by CPack once the components are staged, before they are packed: CPack makes the
# install prefix (/opt/zqmeeting) in every component's tree, also in those that put
# nothing there, and an empty /opt/zqmeeting would belong to the simulator's package.
file(GLOB zq_trees LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(tree ${zq_trees})
  foreach(dir opt/zqmeeting opt)
    file(GLOB zq_inside "${tree}/${dir}/*")
    if(IS_DIRECTORY "${tree}/${dir}" AND NOT zq_inside)
      file(REMOVE "${tree}/${dir}")
      file(REMOVE_RECURSE "${tree}/${dir}")
    endif()
  endforeach()
endforeach()
