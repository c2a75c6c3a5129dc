# Finds calls that grouped compilation could silently send to another file's helper.
#
#   awk -f unity_clash_check.awk <file listing the grouped sources of one target, one a line>
#
# A line is "<group><TAB><path>"; a line without a tab is a file of one group shared by every
# such line.
#
# A function that a source file keeps to itself (in an anonymous namespace, or `static` at file
# scope) is visible to every file after it in the same group. When another grouped file of the
# target calls a function of that name, the two overloads meet and the call may pick the other
# file's. Same-named types, constants and same-signature functions fail to compile instead, so
# only calls are looked for here. Only files of the same group meet, so only they are compared;
# the groups are listed anew, and checked again, whenever a file is added or removed. Reports each
# such pair and fails; listing either file in sonorell_unity_skip() compiles it on its own. Relies
# on the project's formatting: namespace contents and file-scope definitions start at the first
# column, and an anonymous namespace closes with "} // namespace".

function local_name(line,    head, open, name) {
    open = index(line, "(")
    if (open == 0)
        return ""
    head = substr(line, 1, open - 1)
    if (index(head, "=") > 0 || index(head, "\"") > 0)
        return ""
    sub(/[ \t]+$/, "", head)
    if (!match(head, /[A-Za-z_][A-Za-z0-9_]*$/))
        return ""
    name = substr(head, RSTART, RLENGTH)
    # Macros (TEST_F, Q_DECLARE_...) and lines without a return type are not definitions.
    if (name ~ /^[A-Z0-9_]+$/ || RSTART == 1)
        return ""
    if (substr(head, RSTART - 1, 1) !~ /[ \t*&>]/)
        return ""
    return name
}

function is_definition_line(line) {
    if (line !~ /^[A-Za-z_]/)
        return 0
    return line !~ /^(namespace|using|struct|class|enum|union|typedef|extern|friend|public|private|protected|case|default|return|if|for|while|else|do)([ \t:{(;]|$)/
}

# Whether a name after `head` is called rather than declared or reached through an object, a
# pointer or another qualifier: "return f(", "x = f(" and "sonorell::f(" call; "int f(",
# "QString* f(", "a.f(", "p->f(" and "Type::f(" do not count.
function is_call(head,    last, word) {
    # The project's namespace (or the global one) holds the helpers, so a call qualified by it
    # still finds them.
    if (head ~ /(^|[^A-Za-z0-9_:])(sonorell)?::$/)
        return 1
    last = substr(head, length(head), 1)
    if (last ~ /[A-Za-z0-9_.:>]/)
        return 0
    sub(/[ \t]+$/, "", head)
    if (head == "")
        return 1
    last = substr(head, length(head), 1)
    if (last ~ /[A-Za-z0-9_]/) {
        match(head, /[A-Za-z_][A-Za-z0-9_]*$/)
        word = substr(head, RSTART, RLENGTH)
        return word ~ /^(return|co_return|co_await|co_yield|throw|else|case|do|and|or|not)$/
    }
    # "int* f(" and "const Row& f(" declare; "a * f(" and "a > f(" are operators.
    if (last ~ /[*&>]/ && length(head) > 1 && substr(head, length(head) - 1, 1) !~ /[ \t&|]/)
        return 0
    return 1
}

BEGIN {
    list = ARGV[1]
    count = 0
    while ((getline path < list) > 0) {
        if (path == "")
            continue
        tab = index(path, "\t")
        group[++count] = tab ? substr(path, 1, tab - 1) : ""
        files[count] = tab ? substr(path, tab + 1) : path
    }
    close(list)

    # First pass: the file-local functions of each file.
    for (i = 1; i <= count; i++) {
        anonymous = 0
        while ((getline line < files[i]) > 0) {
            sub(/\r$/, "", line)
            if (line ~ /^namespace \{/) {
                anonymous = 1
                continue
            }
            if (anonymous && line ~ /^} \/\/ namespace[ \t]*$/) {
                anonymous = 0
                continue
            }
            candidate = ""
            if (line ~ /^static[ \t]/)
                candidate = line
            else if (anonymous && is_definition_line(line)) {
                candidate = line
                sub(/^template[ \t]*<[^>]*>[ \t]*/, "", candidate)
                if (candidate == "" || candidate ~ /^template/)
                    continue
            }
            if (candidate == "")
                continue
            name = local_name(candidate)
            if (name == "" || name == "main")
                continue
            key = name SUBSEP i
            if (!(key in defined)) {
                defined[key] = 1
                definers[name] = definers[name] " " i
            }
        }
        close(files[i])
    }

    # Second pass: unqualified calls of those names from another file.
    clashes = 0
    for (i = 1; i <= count; i++) {
        while ((getline line < files[i]) > 0) {
            if (line ~ /^[ \t]*\/\//)
                continue
            rest = line
            consumed = 0
            while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t]*[(<]/)) {
                start = consumed + RSTART
                token = substr(rest, RSTART, RLENGTH)
                consumed += RSTART + RLENGTH - 1
                rest = substr(rest, RSTART + RLENGTH)
                if (token ~ /</ && token ~ /[ \t]/)
                    continue
                if (!is_call(substr(line, 1, start - 1)))
                    continue
                sub(/[ \t]*[(<]$/, "", token)
                if (!(token in definers))
                    continue
                n = split(definers[token], owners, " ")
                for (k = 1; k <= n; k++) {
                    j = owners[k] + 0
                    pair = token SUBSEP i SUBSEP j
                    if (j == i || group[j] != group[i] || (pair in reported))
                        continue
                    reported[pair] = 1
                    clashes++
                    printf "%s calls %s(), which %s keeps to itself: grouped, the call could pick that one.\n",
                        files[i], token, files[j] > "/dev/stderr"
                }
            }
        }
        close(files[i])
    }
    if (clashes > 0) {
        printf "%d call(s) could change meaning in grouped compilation; list one file of each pair in sonorell_unity_skip() or rename the helper.\n",
            clashes > "/dev/stderr"
        exit 1
    }
    exit 0
}
