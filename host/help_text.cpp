/* help_text.cpp: the table of commands and options, and its three renderings: the
 * terminal's help (wrapped at 79 columns), the short usage, and troff for man. */
#include "host/help_text.h"

#include <vector>

#include "host/export_command.h"

namespace {

// Keeps the command-line help as two tables, option groups under a key and commands that name the
// keys they take, and renders them as wrapped terminal text, as a troff page, and as a list of
// option names for a command. FindGroup joins a command's keys to the groups. The key "export" has
// no group: each loop over the keys has to catch it before the lookup and take the kinds from
// ExportKindTexts instead. Terminal text goes through Wrap, and troff text through Troff before
// any markup is put around it. Both tables are built on first use and never change afterwards, so
// references and pointers into them stay valid.
struct HelpOption {
    // This spelling is also parsed: TroffOption splits it at the first space, and CommandOptions
    // takes a word after that space as the sign that the option needs a value.
    const char *option; /* "--set NAME=VALUE" */
    const char *text;
};

struct HelpGroup {
    // Matched by FindGroup against the keys in HelpCommand::groups and never printed; title is
    // what the reader sees.
    const char *key;
    const char *title;
    std::vector<HelpOption> options;
};

struct HelpCommand {
    // Compared exactly, case included, by CommandHelp and CommandOptions. UsageLines pads it into
    // a 12-column field after two spaces, so a name may have at most 10 characters.
    const char *name;
    // Printed without wrapping, and placed between double quotes in a heading of the manual page,
    // so it must not contain a double quote itself.
    const char *synopsis; /* after "panorel " */
    const char *summary;  /* one line */
    // Only the double newline is understood. Wrap breaks at spaces alone, so a single newline
    // would stay inside a word and upset the column count.
    const char *text;     /* paragraphs separated by "\n\n" */
    // The groups are printed in this order. A key may be shared by several commands, as "dialog"
    // is by apply and about.
    std::vector<const char *> groups;
    std::vector<const char *> examples;
};

// The table sits in a function-local static, so it exists from the first call on, whichever
// rendering asks first.
const std::vector<HelpGroup> &Groups()
{
    static const std::vector<HelpGroup> groups = {
        {"settings",
         "Settings",
         {
             {"--set NAME=VALUE",
              "Sets one parameter (panorel list parameters shows each with its range, default "
              "and unit); also --set=NAME=VALUE. NAME is the parameter's name or key, case "
              "and spaces aside. VALUE is a number inside the range, 0 or 1 (true, false, "
              "yes, no, on, off) for a switch, and for an enumeration an entry's name, its "
              "code or #N, its position in panorel list (a bare N only where no entry's "
              "name starts with that number). A value the plug-in would not take is refused "
              "before anything is read. With any --set the run starts from the defaults, "
              "not from the cached settings."},
             {"--play FILE",
              "Plays a descriptor saved by --record: the run starts from the defaults and "
              "takes the file's settings; --set after it changes some of them."},
             {"--preset FILE",
              "Renders with a preset file saved by the dialog (.v2v), which holds every "
              "setting, including the output modes that have no name in the terminology. "
              "Goes with none of --set, --play and --defaults."},
             {"--defaults",
              "Starts from the plug-in's defaults instead of the cached settings of the last "
              "run."},
         }},
        {"output",
         "Output",
         {
             {"--format uint8|uint16|half|float",
              "The output's sample type. By default the output keeps the input's (half stays "
              "half, 16-bit stays 16-bit) when its format can hold it."},
             {"--quality N", "JPEG quality from 1 to 100 (the writer's default is 98)."},
             {"--compression NAME",
              "The output's compression, as OpenImageIO names it: zip or zip:LEVEL (0 to 9; "
              "without --compression PNG is written fast, at level 1) for PNG; "
              "none, lzw, zip, packbits or jpeg for TIFF; none, rle, zip, zips, piz, pxr24, "
              "b44, b44a, dwaa or dwab for OpenEXR. By default an output in the input's "
              "format keeps the input's compression."},
             {"--record FILE",
              "Saves the settings the plug-in recorded as JSON, for --play. The record and "
              "the image are written together: both or neither."},
         }},
        {"selection",
         "Selection",
         {
             {"--selection X,Y,W,H",
              "Filters only the rectangle of W x H pixels whose top-left corner is X,Y."},
         }},
        {"run",
         "Running",
         {
             {"--threads N", "At most N render threads (1 to 4096)."},
             {"--max-memory SIZE",
              "The most an input image may need (4G, 512M, or bytes); by default half of "
              "this machine's memory. Larger images are refused before anything is "
              "allocated."},
             {"--accept-damaged",
              "Renders a truncated or corrupt input, with a warning that says how much of it "
              "is missing, instead of refusing it."},
             {"--quiet",
              "No progress bars and no summary line. Bars show only when standard error is "
              "a terminal."},
         }},
        {"dialog",
         "Dialog",
         {
             {"--dialog",
              "Opens the plug-in's dialog on the screen ($DISPLAY): OK renders, Cancel or "
              "Ctrl-C writes nothing."},
             {"--script FILE",
              "With --dialog: runs the dialog without a screen, driven by the script's lines "
              "(click, key, type, wait, shot ...; see docs/host.md)."},
             {"--screenshots DIR", "With --script: where its shot lines write PNG files."},
         }},
    };
    return groups;
}

// The order here is the order of the usage lines, the full help and the manual page. A command
// added here needs its name in kCommandNames as well, because CommandNames does not look at this
// table.
const std::vector<HelpCommand> &Commands()
{
    static const std::vector<HelpCommand> commands = {
        {"apply",
         "apply INPUT OUTPUT [OPTION]...",
         "Reprojects INPUT into OUTPUT.",
         "Reads INPUT (JPEG, PNG, TIFF, OpenEXR, GIF, HDR ...; grey or RGB, with or without "
         "alpha, 8 or 16-bit or float), runs the plug-in on it and writes OUTPUT in the format "
         "its extension names, at the input's depth and sample type unless --format says "
         "otherwise.\n\n"
         "The settings are the cached settings of the last run (the plug-in keeps them in its "
         "temp folder after every render), unless --set, --play, --defaults or --preset "
         "gives others; panorel settings shows them. Unless --quiet, a line at the end says "
         "which settings the run used.\n\n"
         "Everything is checked before the render: every value, the output's folder and "
         "format, and that OUTPUT is not INPUT. A refused, cancelled or failed run writes "
         "nothing, and an existing OUTPUT stays as it was; so does Ctrl-C (or SIGTERM, "
         "SIGHUP) at any stage.",
         {"settings", "output", "selection", "run", "dialog"},
         {"panorel apply earth.jpg moll.png --set output=Mollweide",
          "panorel apply earth.jpg view.png --set output=rectilinear --set FOV=90 --set "
          "latitude=30",
          "panorel apply earth.jpg planet.png --set output=stereographic --set latitude=-90 "
          "--set FOV=120",
          "panorel apply earth.jpg grid.png --set output=Mollweide --set grid2=\"30 degrees\"",
          "panorel apply pano.exr small.exr --set output=Hammer --format half --compression piz",
          "panorel apply earth.jpg robinson.jpg --set output=Robinson --quality 80",
          "panorel apply earth.jpg star.png --preset star.v2v"}},
        {"export",
         "export KIND INPUT OUTPUT [KIND'S OPTIONS] [OPTION]...",
         "Runs one of the plug-in's exports.",
         "Runs the export KIND on INPUT instead of the render, with the settings of apply; "
         "OUTPUT is the file the export's save dialog would be given. INPUT is never "
         "written. The kinds and their own options:",
         {"settings", "export", "run"},
         {"panorel export psd earth.jpg planet.psd --set output=stereographic --width 2048",
          "panorel export cube earth.jpg cube.psd --side 512",
          "panorel export bricks earth.jpg sphere.psd --layers 20 --ldraw"}},
        {"settings",
         "settings [--defaults | --set NAME=VALUE... | --play FILE | --preset FILE]",
         "Shows the settings a run would use.",
         "Prints, by name and value, the settings that the next apply without --set would "
         "use: the plug-in's cached settings, which the last run that rendered left behind. "
         "With --defaults, --set, --play or --preset it shows what a run with them would "
         "use, and renders nothing. A value that differs from the default shows the default "
         "beside it.",
         {},
         {"panorel settings", "panorel settings --preset star.v2v"}},
        {"list",
         "list inputs|outputs|glues|parameters|exports",
         "Lists what the plug-in offers.",
         "inputs, outputs and glues list the entries of those enumerations: position, code, "
         "name (the position is what #N in --set means). parameters lists every parameter "
         "with its key, type, range or entries, default, unit and meaning; the whole-degree "
         "forms (latitude integer and the like) are older ones that the float keys "
         "override. exports lists the kinds of panorel export with their options.",
         {},
         {"panorel list outputs", "panorel list parameters"}},
        {"info",
         "info",
         "Describes the plug-in file.",
         "Prints the plug-in's path and what its property list and terminology say: menu "
         "name, category, version, entry point, modes and the rules that enable it.",
         {},
         {}},
        {"about",
         "about [--dialog [--script FILE [--screenshots DIR]]]",
         "Shows the plug-in's about text.",
         "Prints the about text, or shows the about box with --dialog.",
         {"dialog"},
         {}},
        {"help",
         "help [COMMAND]",
         "Describes panorel or one command.",
         "With a command, describes it in full; so does panorel COMMAND --help. panorel "
         "--version prints the version, the plug-in in use and the OpenImageIO version. man "
         "panorel shows this text as a manual page once panorel is installed.",
         {},
         {"panorel help apply"}},
    };
    return commands;
}

// A second list of the names in Commands(), kept in step by hand. It lets CommandNames hand out a
// plain array of C strings without building the table.
const char *const kCommandNames[] = {"apply", "export", "settings", "list",
                                     "info",  "about",  "help"};

// One paragraph without a double newline, because FullHelp passes it straight to Wrap, which would
// not split it.
const char kExitText[] =
    "0 done; 1 refused by the plug-in (its message is printed) or cancelled; 2 a mistake in "
    "the command line (a value out of range, an unknown name, OUTPUT the same file as "
    "INPUT, a malformed --play file or script); 3 a failure: a file that cannot be read or "
    "written (with the system's reason), a damaged input, out of memory, or the plug-in "
    "failing.";

// Several paragraphs, one for each variable. FullHelp therefore sends it through Paragraphs and
// not Wrap, and ManPage gives each its own .PP.
const char kEnvironmentText[] =
    "PANOREL_PLUGIN: the plug-in file; else panorel2.so above or beside the program (a "
    "build), else lib/panorel2/panorel2.so of the installation.\n\n"
    "PANOREL_TEMP: the plug-in's private temp folder (cached settings, memory dots, undo); "
    "else $XDG_CACHE_HOME/panorel2, else ~/.cache/panorel2. A folder that others can write "
    "to is not used, and panorel says so.\n\n"
    "PANOREL_THREADS: what --threads sets.\n\n"
    "PANOREL_OPEN: the program that opens web pages and addresses for the plug-in (else "
    "xdg-open).";

/* Word-wraps text into lines of at most width columns, each after indent. */
std::string Wrap(const std::string &text, size_t indent, size_t width, size_t firstUsed = 0)
{
    std::string out, line;
    // firstUsed is the number of columns the caller has already filled on the first line. That
    // line then gets no indent of its own, but its words are still counted from that column.
    size_t used = firstUsed > 0 ? firstUsed : indent;
    bool first = true;
    size_t start = 0;
    // Ends the current line and starts an empty one. Only the very first line can go without the
    // indent; clearing first here makes each later line start at indent.
    auto flush = [&]() {
        out += (first && firstUsed > 0 ? "" : std::string(indent, ' ')) + line + "\n";
        first = false;
        line.clear();
        used = indent;
    };
    // The test is <= so that an empty text still goes round once. The loop ends because the last
    // word sets start to text.size() + 1.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // With indent 24 and width 79 a line holds 55 characters of text. The 1 is the space
        // before the word. The test on line keeps a word longer than the width from producing an
        // empty line: it stands alone and runs over, as words are never split.
        if (!line.empty() && used + 1 + word.size() > width) flush();
        line += (line.empty() ? "" : " ") + word;
        // line already contains the word here. Equal sizes mean it is the first word and no space
        // was added; otherwise the space counts as one more column.
        used += (line.size() == word.size() ? 0 : 1) + word.size();
        start = end + 1;
    }
    // The second condition covers a text without words, which still gives one line, so a caller
    // that has already written the head of that line gets its newline.
    if (!line.empty() || first) flush();
    return out;
}

// Wraps each paragraph by itself to 79 columns and puts one blank line between them, none before
// the first or after the last. An empty text gives an empty string.
std::string Paragraphs(const std::string &text, size_t indent)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        if (!out.empty()) out += "\n";
        out += Wrap(text.substr(start, end - start), indent, 79);
        // Skips the two newlines. After the last paragraph end is text.size(), so start lands
        // beyond it and the loop stops.
        start = end + 2;
    }
    return out;
}

// Null for a key the table lacks. The callers use the result without a test, so every key in a
// command's groups, apart from "export", must have an entry in Groups().
const HelpGroup *FindGroup(const char *key)
{
    for (const HelpGroup &g : Groups())
        if (std::string(g.key) == key) return &g;
    return nullptr;
}

// Puts the description at column 24, beside the option if that fits and below it if not. "--set
// NAME=VALUE" makes a head of 18 characters and gets 6 spaces; the --format line makes one of 34
// and stands on its own line.
std::string OptionLines(const HelpOption &o)
{
    std::string head = "  " + std::string(o.option);
    // The 2 keeps at least two spaces between option and description, and it also keeps the
    // unsigned subtraction below from wrapping round.
    if (head.size() + 2 <= 24)
        return head + std::string(24 - head.size(), ' ') + Wrap(o.text, 24, 79, 24).substr(0);
    // No firstUsed here: the description starts on a fresh line, so its first line needs the
    // indent too.
    return head + "\n" + Wrap(o.text, 24, 79);
}

// Lists the export kinds in the layout of OptionLines, but with the head always on a line of its
// own, whatever its length.
std::string ExportKindLines()
{
    std::string out;
    for (const ExportKindText &k : ExportKindTexts()) {
        // Only o.text is read. The option is null, so this entry must not be passed to
        // OptionLines, which would make a string of it.
        HelpOption o{nullptr, k.writes};
        std::string head = "  " + std::string(k.name) + " " + k.options;
        out += head + "\n" + Wrap(o.text, 24, 79);
    }
    return out;
}

// Builds the text for one command. CommandHelp and FullHelp both use it, so a command reads the
// same alone and in the full help. Synopsis, summary and examples are copied unwrapped; only the
// paragraphs and the option descriptions are fitted to the width.
std::string CommandText(const HelpCommand &c)
{
    std::string out = "usage: panorel " + std::string(c.synopsis) + "\n\n" + c.summary + "\n\n" +
                      Paragraphs(c.text, 0);
    for (const char *key : c.groups) {
        // Must come before FindGroup, which returns null for this key.
        if (std::string(key) == "export") {
            out += "\n" + ExportKindLines();
            continue;
        }
        const HelpGroup *g = FindGroup(key);
        out += "\n" + std::string(g->title) + ":\n";
        for (const HelpOption &o : g->options) out += OptionLines(o);
    }
    // Commands such as info have no examples and get no empty heading.
    if (!c.examples.empty()) {
        out += "\nExamples:\n";
        for (const char *e : c.examples) out += "  " + std::string(e) + "\n";
    }
    return out;
}

/* Troff: backslashes doubled, hyphens of options kept as minus signs, and a line that
 * would start with a dot or an apostrophe protected. */
std::string Troff(const std::string &text)
{
    std::string out;
    // The result is literal text for the formatter. Font changes such as \fB have to be added
    // around it afterwards: passed through here, their backslashes would be printed instead of
    // obeyed.
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        // A bare backslash would start a troff escape; \e prints one.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& has no width, so the dot or apostrophe is no longer at the start of the line, where troff
    // would take it for a request. Only the first character is tested, so a text should hold no
    // inner newlines.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// Splits at the same double newlines as Paragraphs but does no wrapping: each paragraph goes out
// as one long line after .PP, and the formatter fills it to the reader's width.
std::string TroffParagraphs(const std::string &text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        out += ".PP\n" + Troff(text.substr(start, end - start)) + "\n";
        start = end + 2;
    }
    return out;
}

/* "--set NAME=VALUE" as bold option and italic argument. */
std::string TroffOption(const std::string &option)
{
    size_t space = option.find(' ');
    // An option without an argument, such as --quiet, is bold throughout.
    if (space == std::string::npos) return "\\fB" + Troff(option) + "\\fR";
    // The split is made on the raw text and each half is escaped by itself, so the font codes stay
    // outside what Troff rewrites. "--quality N" becomes \fB\-\-quality\fR \fIN\fR.
    return "\\fB" + Troff(option.substr(0, space)) + "\\fR \\fI" + Troff(option.substr(space + 1)) +
           "\\fR";
}

} // namespace

// Collects the names by scanning the option strings of the command's groups, so an option added to
// a group is found here without further work. A name that is no command gives an empty list.
std::vector<OptionName> CommandOptions(const std::string &command)
{
    std::vector<OptionName> names;
    /* "--set NAME=VALUE": takes a value; "--dialog": does not. */
    auto add = [&](const std::string &text) {
        size_t start = 0;
        // One string can hold several options, as a kind's options may, so the scan goes on after
        // each name until no "--" is left.
        while ((start = text.find("--", start)) != std::string::npos) {
            size_t end = text.find_first_of(" ]", start);
            std::string name = text.substr(start, end == std::string::npos ? end : end - start);
            // In a text like "[--side N] [--ldraw]", --side is followed by a space and N, so it
            // takes a value; --ldraw ends at the bracket and does not. A following '-' or '['
            // begins another option and is not a value.
            bool value = end != std::string::npos && text[end] == ' ' && end + 1 < text.size() &&
                         text[end + 1] != '-' && text[end + 1] != '[';
            bool known = false;
            // Kinds may share an option. The first mention is kept, along with its answer on
            // whether a value follows.
            for (const OptionName &n : names) known = known || n.name == name;
            // A bare "--" has size 2 and is no option name.
            if (!known && name.size() > 2) names.push_back({name, value});
            start = end == std::string::npos ? text.size() : end;
        }
    };
    for (const HelpCommand &c : Commands()) {
        if (command != c.name) continue;
        for (const char *key : c.groups) {
            if (std::string(key) == "export") {
                for (const ExportKindText &k : ExportKindTexts()) add(k.options);
                continue;
            }
            for (const HelpOption &o : FindGroup(key)->options) add(o.option);
        }
    }
    // Export takes --record but not the "output" group that describes it, since that group would
    // also bring in --format, --quality and --compression.
    if (command == "export") add("--record FILE");
    return names;
}

// The array is static, so the caller may keep the pointer and must not free it. The count is taken
// here because sizeof gives the number of entries only where the array type is visible.
const char *const *CommandNames(size_t *count)
{
    *count = sizeof kCommandNames / sizeof kCommandNames[0];
    return kCommandNames;
}

// The opening shared by UsageText and FullHelp: first a synopsis for each command, then a table of
// names and summaries.
static std::string UsageLines()
{
    std::string out = "usage:\n";
    for (const HelpCommand &c : Commands()) out += "  panorel " + std::string(c.synopsis) + "\n";
    out += "  panorel --help | --version\n\n";
    for (const HelpCommand &c : Commands()) {
        // The summaries start at column 12. "settings" gives a head of 10 characters and 2 spaces;
        // a head over 12 would make the unsigned subtraction wrap to a huge count.
        std::string head = "  " + std::string(c.name);
        out += head + std::string(12 - head.size(), ' ') + c.summary + "\n";
    }
    return out;
}

std::string UsageText()
{
    return UsageLines() +
           "\nEvery option: panorel --help; one command in full: panorel help COMMAND.\n";
}

std::string FullHelp()
{
    std::string out =
        "panorel: the command-line host of the Panorel 2 plug-in, which redraws a picture of "
        "the whole sphere of directions (a panorama, a world map) in another projection: "
        "maps, lens views, polyhedron nets, globes and more.\n\n";
    // The two newlines at the end are cut off first, because Wrap would keep them as part of the
    // last word. Wrap then ends the line itself, and the added newline makes the blank line before
    // the usage.
    out = Wrap(out.substr(0, out.size() - 2), 0, 79) + "\n" + UsageLines();
    // The rule is as long as the text is wide, 79 columns.
    for (const HelpCommand &c : Commands())
        out += "\n" + std::string(79, '-') + "\n" + CommandText(c);
    out += "\n" + std::string(79, '-') + "\nExit status:\n" + Wrap(kExitText, 2, 79) +
           "\nEnvironment:\n" + Paragraphs(kEnvironmentText, 2);
    return out;
}

// On false *text is left as it was, so the caller has to look at the result before printing.
bool CommandHelp(const std::string &command, std::string *text)
{
    for (const HelpCommand &c : Commands())
        if (command == c.name) {
            *text = CommandText(c);
            return true;
        }
    return false;
}

std::string ManPage(const std::string &version)
{
    // The version goes inside a quoted argument of .TH, so it is escaped by Troff and should
    // contain no double quote.
    std::string out = ".TH PANOREL 1 \"\" \"panorel " + Troff(version) +
                      "\" \"User Commands\"\n"
                      ".SH NAME\npanorel \\- reproject spherical panoramas and world maps with "
                      "the Panorel 2 plug-in\n.SH SYNOPSIS\n";
    // .br ends the output line after each command; without it the formatter would run the synopses
    // together into one paragraph.
    for (const HelpCommand &c : Commands()) out += ".B panorel\n" + Troff(c.synopsis) + "\n.br\n";
    out += ".B panorel\n\\-\\-help | \\-\\-version\n";
    out += ".SH DESCRIPTION\n" +
           TroffParagraphs("panorel loads the Panorel 2 filter plug-in and drives it as an "
                           "image editor would: it hands the plug-in an image, runs it with "
                           "the settings given, and writes the result. The plug-in treats the "
                           "image as a picture of the whole sphere of directions in one of 32 "
                           "input projections and redraws it in one of more than 300 output "
                           "projections.");
    out += ".SH COMMANDS\n";
    for (const HelpCommand &c : Commands()) {
        // The quotes make the whole synopsis one argument of .SS, although it contains spaces.
        out += ".SS \"panorel " + Troff(c.synopsis) + "\"\n" + TroffParagraphs(c.summary) +
               TroffParagraphs(c.text);
        for (const char *key : c.groups) {
            if (std::string(key) == "export") {
                // .TP takes the next input line as the tag and what follows as its indented body,
                // so name and options must share one line and the description starts a new one.
                for (const ExportKindText &k : ExportKindTexts())
                    out += ".TP\n\\fB" + Troff(k.name) + "\\fR " + Troff(k.options) + "\n" +
                           Troff(k.writes) + "\n";
                continue;
            }
            const HelpGroup *g = FindGroup(key);
            out += ".PP\n\\fI" + Troff(g->title) + ":\\fR\n";
            for (const HelpOption &o : g->options)
                out += ".TP\n" + TroffOption(o.option) + "\n" + Troff(o.text) + "\n";
        }
        if (!c.examples.empty()) {
            // .nf stops filling, so each example stays on its own line, and .RS indents the block.
            // Both must be undone below, or the sections that follow would be set the same way.
            out += ".PP\nExamples:\n.RS\n.nf\n";
            for (const char *e : c.examples) out += Troff(e) + "\n";
            out += ".fi\n.RE\n";
        }
    }
    out += ".SH \"EXIT STATUS\"\n" + TroffParagraphs(kExitText);
    out += ".SH ENVIRONMENT\n" + TroffParagraphs(kEnvironmentText);
    // .BR alternates bold and roman: the name is bold, the section number and comma are not.
    out += ".SH \"SEE ALSO\"\n.BR oiiotool (1),\n.BR gdalwarp (1)\n";
    return out;
}
