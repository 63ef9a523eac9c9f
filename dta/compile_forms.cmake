# The build's step for the shipped English forms: checks them, then compiles
# them. A text that would leave the panel or wrap fails the build, naming the
# screen, the row, the field and the columns.
#   cmake -DTOOL=tiempora-dta -DSOURCE=tiempora.txt -DOUT=tiempora.dta -P compile_forms.cmake
execute_process(COMMAND ${TOOL} check ${SOURCE}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "warning: [^\n]*\n" warnings "${listing}")
  string(JOIN "" warnings ${warnings})
  message(NOTICE "${errors}${warnings}")  # as the tool wrote them, unwrapped
  message(FATAL_ERROR "${SOURCE} does not fit the viewer's screens")
endif()
execute_process(COMMAND ${TOOL} compile ${SOURCE} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} could not be compiled to ${OUT}")
endif()
