# The compile options that make C++ code follow the floating-point evaluation order it is
# written in: no contraction of a * b + c into a fused multiply-add and no value-changing
# optimisations. The library's results depend on it, and so do its inline members, which
# hosts compile from our headers; the options are therefore part of the usage
# requirements of ReZarizede::ReZarizede.
#
# Used by this project's CMakeLists.txt (for its own build and for parents that add it
# with add_subdirectory or FetchContent) and by the installed package configuration,
# where it runs in the host's project: the options always match the host's compiler.
#
# rezarizede_fp_options(<genex-var> <plain-var>)
#   <genex-var>: generator expressions, one option each, that apply only to C++ sources
#                and pick the option by the C++ compiler's id;
#   <plain-var>: the same options for the current C++ compiler as plain flags (for the
#                pkg-config file).
#
#   GNU, Clang, AppleClang      -ffp-contract=off
#   Clang with the MSVC-style command line (clang-cl)
#                               /clang:-ffp-contract=off (clang-cl ignores -ffp-contract)
#   MSVC                        /fp:precise (its default; it rules out /fp:fast)
#   IntelLLVM                   -fp-model=precise -ffp-contract=off, or /fp:precise /Qfma-
#                               with the MSVC-style command line (icx defaults to
#                               -fp-model=fast, and precise alone still allows contraction)
#
# The command-line style (CMAKE_CXX_COMPILER_FRONTEND_VARIANT) has no generator expression
# before CMake 3.30, so it is read from the variable when this function runs.
function(rezarizede_fp_options genexVar plainVar)
  if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(msvcStyle 1)
  else()
    set(msvcStyle 0)
  endif()
  set(gnuLike "$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>,$<NOT:${msvcStyle}>>")
  set(clangCl "$<AND:$<COMPILE_LANG_AND_ID:CXX,Clang>,${msvcStyle}>")
  set(msvc "$<COMPILE_LANG_AND_ID:CXX,MSVC>")
  set(intel "$<AND:$<COMPILE_LANG_AND_ID:CXX,IntelLLVM>,$<NOT:${msvcStyle}>>")
  set(intelCl "$<AND:$<COMPILE_LANG_AND_ID:CXX,IntelLLVM>,${msvcStyle}>")
  set(${genexVar}
      "$<${gnuLike}:-ffp-contract=off>"
      "$<${clangCl}:/clang:-ffp-contract=off>"
      "$<${msvc}:/fp:precise>"
      "$<${intel}:-fp-model=precise>"
      "$<${intel}:-ffp-contract=off>"
      "$<${intelCl}:/fp:precise>"
      "$<${intelCl}:/Qfma->"
      PARENT_SCOPE)

  set(id "${CMAKE_CXX_COMPILER_ID}")
  if(id STREQUAL "MSVC")
    set(plain /fp:precise)
  elseif(id STREQUAL "IntelLLVM")
    if(msvcStyle)
      set(plain /fp:precise /Qfma-)
    else()
      set(plain -fp-model=precise -ffp-contract=off)
    endif()
  elseif(id MATCHES "^(GNU|Clang|AppleClang)$")
    if(msvcStyle)
      set(plain /clang:-ffp-contract=off)
    else()
      set(plain -ffp-contract=off)
    endif()
  else()
    set(plain "")
  endif()
  set(${plainVar} ${plain} PARENT_SCOPE)
endfunction()
