# Turns omniidl's example implementation into servant bases for the interoperability tests:
# every operation raises NO_IMPLEMENT unless a test servant overrides it; the example's main
# is dropped.
file(READ ${IN} text)
string(FIND "${text}" "int main(" at)
if(at GREATER -1)
    string(SUBSTRING "${text}" 0 ${at} text)
endif()
string(REGEX REPLACE "#warning \"[^\n]*\"" "throw ::CORBA::NO_IMPLEMENT();" text "${text}")
file(WRITE ${OUT} "${text}")
