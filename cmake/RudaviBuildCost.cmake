# What a build costs to compile and link, for the builds that CI makes from nothing on a small machine.
#
# Debug information: the sanitizer and fuzz builds need only the line tables, which is all that their
# stack traces print (function, file and line); the full information on types and local variables is
# most of what the compiler writes and the linker reads. A build for the debugger keeps it with
# -DRUDAVI_LINE_TABLES=OFF, and a build without a sanitizer keeps what its build type asks for.
option(RUDAVI_LINE_TABLES "Line tables only as debug information in the sanitizer and fuzz builds" ON)
if(RUDAVI_LINE_TABLES AND (RUDAVI_SANITIZE OR RUDAVI_TSAN OR RUDAVI_FUZZ))
  # Given after the build type's -g, so that it is the one that counts.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

# The linker: mold, else lld, where one is installed (scripts/setup installs mold); else the compiler's
# own. The test executables each link most of the program's libraries with the sanitizers' runtime, and
# the default linker spends much of the build on them.
include(CheckLinkerFlag)
foreach(linker mold lld)
  find_program(RUDAVI_LD_${linker} ld.${linker})
  if(RUDAVI_LD_${linker})
    check_linker_flag(CXX -fuse-ld=${linker} RUDAVI_USE_LD_${linker})
    if(RUDAVI_USE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endif()
endforeach()
