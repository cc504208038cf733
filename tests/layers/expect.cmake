# The layer tests' one step (refuse.cmake, one_way.cmake).
# Runs one command on a probe; it must pass (expect_ok) or fail naming `pattern`.
# What follows a header the compiler cannot find: g++ writes "h: No such
# file", clang (the browser build's em++) "'h' file not found".
set(not_found "'?:? (No such file|file not found)")
function(expect what probe expect_ok pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expect_ok AND NOT code EQUAL 0)
    message(SEND_ERROR "${what} refused the clean probe '${probe}':\n${text}")
  elseif(NOT expect_ok AND code EQUAL 0)
    message(SEND_ERROR "${what} let probe '${probe}' through")
  elseif(NOT expect_ok AND NOT text MATCHES "${pattern}")
    message(SEND_ERROR "${what} refused '${probe}' without naming '${pattern}':\n${text}")
  endif()
endfunction()
