/* cli_args.cpp: "--name=value", help requests and unknown options. */
#include "host/cli_args.h"

#include "host/help_text.h"
#include "host/suggest.h"

// Brings "--name=value" arguments into the two-argument form and words the refusal of options a
// command lacks. Both jobs rely on CommandOptions for the command's names and whether each takes a
// value. "--quiet=1" therefore stays whole, since --quiet takes no value, and UnknownOption can
// later say exactly that.
std::vector<std::string> ExpandOptionArgs(const std::string &command,
                                          const std::vector<std::string> &args)
{
    std::vector<OptionName> options = CommandOptions(command);
    std::vector<std::string> out;
    for (const std::string &a : args) {
        size_t equals = a.find('=');
        bool split = false;
        // Only the first "=" splits, so "--set=NAME=VALUE" gives "--set" and "NAME=VALUE". The
        // sizes are compared too, so the whole name must match.
        if (a.rfind("--", 0) == 0 && equals != std::string::npos)
            for (const OptionName &o : options)
                split = split || (o.takesValue && a.compare(0, equals, o.name) == 0 &&
                                  o.name.size() == equals);
        if (!split) {
            out.push_back(a);
            continue;
        }
        out.push_back(a.substr(0, equals));
        out.push_back(a.substr(equals + 1));
    }
    return out;
}

bool AsksForHelp(const std::vector<std::string> &args)
{
    for (const std::string &a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

std::string UnknownOption(const std::string &command, const std::string &option)
{
    std::vector<OptionName> options = CommandOptions(command);
    size_t equals = option.find('=');
    // Without "=", equals is npos and the whole option is the name.
    std::string name = option.substr(0, equals);
    for (const OptionName &o : options)
        if (o.name == name && equals != std::string::npos && !o.takesValue)
            return name + " takes no value";
    std::vector<std::string> names;
    for (const OptionName &o : options) names.push_back(o.name);
    std::vector<std::string> near;
    // NearestNames yields indexes into names, at most 3 being asked for.
    for (size_t i : NearestNames(name, names, 3)) near.push_back(names[i]);
    return "unknown option " + option + " for " + command +
           (near.empty() ? "" : "; " + DidYouMean(near)) + " (panorel help " + command + ")";
}
