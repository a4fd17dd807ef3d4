// A small library for the loader tests.

namespace {
int s_plainInitCalls = 0;
}

extern "C" __attribute__((visibility("default"))) int srg_plug_value() {
    return 42;
}

extern "C" __attribute__((visibility("default"))) void srg_plug_init(void* argument) {
    *static_cast<int*>(argument) = 7;
}

extern "C" __attribute__((visibility("default"))) void srg_plug_init_plain() {
    ++s_plainInitCalls;
}

extern "C" __attribute__((visibility("default"))) int srg_plug_plain_init_calls() {
    return s_plainInitCalls;
}
