// Sanitizer settings of the GL test program, which loads Mesa's libraries.
#if defined(__SANITIZE_ADDRESS__)
#define KITAB_GL_TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KITAB_GL_TESTS_ASAN 1
#endif
#endif
#ifdef KITAB_GL_TESTS_ASAN
// For the whole GL test program: the leak check at exit reads the dynamic TLS that Mesa's
// libraries leave behind, and with some layouts of this program it finds a stale entry and
// crashes after every test has passed. Not following __tls_get_addr keeps the check working.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif
