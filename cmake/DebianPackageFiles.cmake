# Run by CPack on its staging directory before it makes the package, for Debian's
# policy: the manual pages compressed with gzip -9n (no name, no time, so the same page
# gives the same bytes), and the package's changelog, compressed, beside its copyright
# file.
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.[0-9])
file(GLOB_RECURSE copyright ${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/velloquin/copyright)
if(NOT copyright)
  message(FATAL_ERROR "no share/doc/velloquin/copyright in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
get_filename_component(doc ${copyright} DIRECTORY)
file(COPY_FILE ${CPACK_VELLOQUIN_CHANGELOG} ${doc}/changelog.Debian)
foreach(file IN LISTS pages ITEMS ${doc}/changelog.Debian)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip cannot compress ${file}")
  endif()
endforeach()
