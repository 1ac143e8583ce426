# Run by CPack on the staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS): what debhelper
# would do for a Debian package, done on whatever the install rules put there.
# - the copyright file and the changelog (gzip -9n, as Debian names and compresses it) under
#   usr/share/doc/PACKAGE;
# - every manual page compressed with gzip -9n, as Debian policy asks;
# - every ELF file stripped of the compiler's .comment and the .note section, as dh_strip does.
# -n keeps gzip from writing a name and a time, so the package comes out the same each build.

set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(doc ${stage}/usr/share/doc/${CPACK_PACKAGE_NAME})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "DebianStage: '${ARGN}' failed: ${status}")
  endif()
endfunction()

function(gzip_in_place file)
  run(gzip -9nf ${file})
endfunction()

file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_K3YZ_DEBIAN_DOCS}/copyright ${CPACK_K3YZ_DEBIAN_DOCS}/changelog
     DESTINATION ${doc} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_in_place(${doc}/changelog)

file(GLOB_RECURSE pages LIST_DIRECTORIES false ${stage}/usr/share/man/*)
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    gzip_in_place(${page})
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false ${stage}/*)
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK ${file})
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      run(${CPACK_K3YZ_STRIP} --remove-section=.comment --remove-section=.note ${file})
    endif()
  endif()
endforeach()
