# Fails on an include that runs from a lower layer of src/ up to a higher one.
#
#   awk -f include_layers_check.awk <table> <file listing the source files, one a line> <src folder>
#
# The table (cmake/include_layers.txt) names the layers with their folders, the layers each one
# may include besides itself, and the few includes that run upward on purpose, each with its
# reason. A folder belongs to the layer of its longest listed prefix; "*" in a prefix stands for
# one folder name ("features/*/view/"). Only quoted includes of files below src/ count; includes
# of generated headers and libraries are left alone. Reports each upward include with its file
# and line, and fails.

function trim(text) {
    sub(/^[ \t]+/, "", text)
    sub(/[ \t]+$/, "", text)
    return text
}

# Whether `path` starts with `prefix`, where "*" matches one folder name.
function matches(path, prefix,    star, head, tail, rest, slash) {
    star = index(prefix, "*")
    if (star == 0)
        return substr(path, 1, length(prefix)) == prefix
    head = substr(prefix, 1, star - 1)
    tail = substr(prefix, star + 1)
    if (substr(path, 1, length(head)) != head)
        return 0
    rest = substr(path, length(head) + 1)
    slash = index(rest, "/")
    if (slash <= 1)
        return 0
    return matches(substr(rest, slash), tail)
}

function layer_of(path,    i, best, longest) {
    best = ""
    longest = -1
    for (i = 1; i <= folder_count; i++) {
        if (length(folder_prefix[i]) > longest && matches(path, folder_prefix[i])) {
            best = folder_layer[i]
            longest = length(folder_prefix[i])
        }
    }
    return best
}

function excepted(path, target,    i) {
    for (i = 1; i <= exception_count; i++) {
        if (matches(path, exception_from[i]) && matches(target, exception_to[i]))
            return 1
    }
    return 0
}

function fail_table(message) {
    printf "%s:%d: %s\n", table, table_line, message > "/dev/stderr"
    broken = 1
}

BEGIN {
    table = ARGV[1]
    list = ARGV[2]
    root = ARGV[3]
    folder_count = 0
    exception_count = 0
    table_line = 0
    broken = 0
    while ((getline line < table) > 0) {
        table_line++
        sub(/\r$/, "", line)
        sub(/#.*/, "", line)
        line = trim(line)
        if (line == "")
            continue
        if (line ~ /^layer[ \t]/) {
            # layer <name>: <folder prefix> ...
            colon = index(line, ":")
            if (colon == 0) {
                fail_table("a layer needs \"layer <name>: <folders>\"")
                continue
            }
            name = trim(substr(line, 7, colon - 7))
            known[name] = 1
            n = split(trim(substr(line, colon + 1)), prefixes, /[ \t]+/)
            for (i = 1; i <= n; i++) {
                folder_prefix[++folder_count] = prefixes[i]
                folder_layer[folder_count] = name
            }
        } else if (line ~ /^allow[ \t]/) {
            # allow <name>: <layer> ...
            colon = index(line, ":")
            if (colon == 0) {
                fail_table("an allowance needs \"allow <name>: <layers>\"")
                continue
            }
            name = trim(substr(line, 7, colon - 7))
            if (!(name in known))
                fail_table("\"" name "\" is no layer named above")
            n = split(trim(substr(line, colon + 1)), lower, /[ \t]+/)
            for (i = 1; i <= n; i++) {
                if (!(lower[i] in known))
                    fail_table("\"" lower[i] "\" is no layer named above")
                allowed[name SUBSEP lower[i]] = 1
            }
        } else if (line ~ /^except[ \t]/) {
            # except <file or folder prefix> -> <file or folder prefix>
            n = split(trim(substr(line, 8)), parts, /[ \t]+/)
            if (n != 3 || parts[2] != "->") {
                fail_table("an exception needs \"except <from> -> <to>\"")
                continue
            }
            exception_from[++exception_count] = parts[1]
            exception_to[exception_count] = parts[3]
        } else {
            fail_table("unknown line: " line)
        }
    }
    close(table)
    if (broken)
        exit 2

    upward = 0
    while ((getline file < list) > 0) {
        if (file == "")
            continue
        path = substr(file, length(root) + 2)
        from = layer_of(path)
        if (from == "") {
            printf "%s: lies in no layer of %s\n", file, table > "/dev/stderr"
            upward++
            continue
        }
        number = 0
        while ((getline line < file) > 0) {
            number++
            if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/)
                continue
            target = line
            sub(/^[^"]*"/, "", target)
            sub(/".*/, "", target)
            if ((getline probe < (root "/" target)) < 0)
                continue
            close(root "/" target)
            to = layer_of(target)
            if (to == "" || to == from || ((from SUBSEP to) in allowed) || excepted(path, target))
                continue
            printf "%s:%d: includes \"%s\": layer %s may not include layer %s\n", file, number, target,
                from, to > "/dev/stderr"
            upward++
        }
        close(file)
    }
    close(list)
    if (upward > 0) {
        printf "%d include(s) run against the layers of %s: move the code to its layer, or list the include there with its reason.\n",
            upward, table > "/dev/stderr"
        exit 1
    }
    exit 0
}
