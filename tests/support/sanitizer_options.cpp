// The leak checker misreads the dynamic thread-local storage that the GL drivers of a whole-game
// run leave behind (its tracer then crashes at exit, depending on where the blocks fall); it
// still checks every heap block without following that storage.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
