# The result-row builder, against the real message and the built-in OID list.
tolvane_test(NAME test_rows SOURCES ReplyRowsTest.cpp LIBS tolvane_rows)
