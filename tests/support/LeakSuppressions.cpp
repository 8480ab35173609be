// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every test program of the sanitizer build and every fuzz target:
// allocations of system libraries that the leak checker would call ours.
extern "C" const char* __lsan_default_suppressions() {
    return
        // Font configuration keeps a cache it never frees, made on the first
        // use of a widget's font.
        "leak:libfontconfig.so\n"
        // On an X display Qt asks the session bus for accessibility and
        // input-method services; libdbus keeps its connection buffers until
        // the process ends.
        "leak:libdbus-1.so\n"
        // glibc's resolver keeps the name servers' addresses in the calling
        // thread's resolver state and frees them when that thread ends; a
        // look-up thread of Qt's pool still winding down at exit shows them
        // as lost.
        "leak:__res_context_send\n"
        // The MIB parser process leaves net-snmp's tree to the end of the
        // process: freeing it takes longer than the parse.
        "leak:libnetsnmp.so\n";
}
