# nuvarel_unity_sources(<target> <batch size> [SEPARATE_USING_DIRECTIVES])
#
# Compiles a target's C++ files in batches: each batch is one generated file that includes its
# members, so the headers they share (Qt's, GoogleTest's, the library's own) are read and their
# inline functions compiled once per batch instead of once per file. A batch size of 0 puts all of
# them in one.
#
# Unlike CMake's own unity build, the generated files name their members relative to themselves,
# never by absolute path: their text is the same in every clone with its build folder at the same
# place, so the compiler cache shared across clones still serves them.
#
# Files stay out of the batches when they carry compile definitions or options of their own (such as
# the one file that is given the checkout's paths) or have SKIP_UNITY_BUILD_INCLUSION set; with
# SEPARATE_USING_DIRECTIVES (the library's choice) also when they open a namespace to the whole file
# (a line starting "using namespace"): that would reach every file after it in the batch and could
# change which function an unqualified call there picks. Call this after
# such properties are set. Files are taken in the order of the target's sources, which follow their
# folders, so a batch mostly holds files of one folder. Names at file scope (anonymous namespaces,
# static functions, `using` declarations) are shared within a batch: they must differ between files.
# In a batch every member is an included file, so a type of a member's anonymous namespace that a
# class of external linkage holds or derives from draws -Wsubobject-linkage, as it would from a
# header: the library gives such types a unique name at file scope instead; the test programs, whose
# fixtures live in anonymous namespaces, turn that warning off (tests/CMakeLists.txt).
function(nuvarel_unity_sources target batch)
  cmake_parse_arguments(PARSE_ARGV 2 opt "SEPARATE_USING_DIRECTIVES" "" "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(members "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" generated)
    if(generated EQUAL 0)
      continue()
    endif()
    set(own FALSE)
    foreach(prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(value ${path} ${prop})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(opt_SEPARATE_USING_DIRECTIVES)
      file(STRINGS ${path} directives REGEX "^using namespace ")
      if(directives)
        set(own TRUE)
      endif()
    endif()
    if(NOT own)
      list(APPEND members ${path})
    endif()
  endforeach()
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  if(batch LESS_EQUAL 0)
    set(batch ${count})
  endif()
  set(index 0)
  set(number 0)
  set(text "")
  foreach(path IN LISTS members)
    file(RELATIVE_PATH rel ${out_dir} ${path})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR index "${index} + 1")
    if(index EQUAL batch)
      file(CONFIGURE OUTPUT ${out_dir}/batch_${number}.cpp CONTENT "${text}" @ONLY)
      target_sources(${target} PRIVATE ${out_dir}/batch_${number}.cpp)
      math(EXPR number "${number} + 1")
      set(index 0)
      set(text "")
    endif()
  endforeach()
  if(NOT text STREQUAL "")
    file(CONFIGURE OUTPUT ${out_dir}/batch_${number}.cpp CONTENT "${text}" @ONLY)
    target_sources(${target} PRIVATE ${out_dir}/batch_${number}.cpp)
  endif()
  set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()
