// Start-up shared by every mode, the top-level loop and its line dispatch.
#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "eval/eval.h"
#include "parser/parser.h"
#include "system/namelist.h"
#include "system/system.h"
#include "system/toplevel.h"
#include "system/workspace.h"

// Sets up the interpreter (banner, heap, symbol table, line buffer) and then reads lines until
// input ends, sending each by its first characters to function input, function display, a system
// command, the stack debugger or the parser. ProcessMain runs ZemInitMain before any line is read,
// and the prompt is printed again after each line unless printing is off.
bool BATMD = false;
char parseString[LINE_SIZE];
i64 buffsize = 0;
char* buffline = nullptr;

static const char PROMPT[] = "      ";

void Prompt() {
    std::fputs(PROMPT, stdout);
    std::fflush(stdout);
}

void Head() {
    syshd();
    zeminfo();
    std::printf("%sCLEAR WS\n\n", PROMPT);
    if (!BATMD) Prompt();
}

// In batch mode no banner is shown; the symbol table starts with room for 1024 entries and the
// line buffer with 5120 bytes, both allocated before the tables are initialised.
void ZemInitMain() {
    if (!BATMD) Head();
    HeapInit();
    sybmax = 1024;
    psym = static_cast<sym_node**>(acalloc(sybmax, sizeof(sym_node*)));
    buffsize = 5120;
    buffline = static_cast<char*>(AL2(1, buffsize));
    InitSym();
    InitNval();
    ZemInit();
}

static void report_long_line() {
    std::printf("Error: input line longer than %lld characters, not run\n",
                static_cast<long long>(LINE_SIZE - 1));
}

// Any count not above zero is reported as an over-long line and nothing of it is run.
void ProcessReadLine(int got, char* line) {
    if (got > 0) {
        ProcessMainSub(line);
        return;
    }
    report_long_line();
    if (!PRINT_OFF) Prompt();
}

void ProcessMain() {
    ZemInitMain();
    for (;;) {
        int got = ReadInputLine(parseString, LINE_SIZE);
        if (got == 0) break;
        ProcessReadLine(got, parseString);
    }
    HeapExit();
    std::printf("Bye.\n");
}

static bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Every kind of line begins by forgetting the words an earlier failure left
// and no message used, so that none of them is printed for a later error.
void ProcessMainSub(char* line) {
    ErrForget();
    line[CleanN(line)] = 0;
    char* text = line;
    CleanB(&text);
    // A line that is empty once trimmed runs nothing and only prompts again.
    if (*text == 0) {
    } else if (starts_with(text, "@.")) {
        FnInput(text + 2);
    } else if (*text == '{') {
        FnDisplay(text + 1, true);
    } else if (*text == ')') {
        Command(text + 1);
    } else if (starts_with(text, "->")) {
        DebugStack(text + 2);
    } else {
        // The length passed counts the terminating zero byte.
        ParseLine(text, static_cast<i64>(std::strlen(text)) + 1);
    }
    if (!PRINT_OFF) Prompt();
}
