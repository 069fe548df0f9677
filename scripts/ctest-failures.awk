# The tests a ctest run failed, read from its Testing/Temporary/LastTest.log: the lines of
# each one's output that say why (test failures, sanitizer reports), then its last lines.
/^[0-9]+\/[0-9]+ Testing: / { name = $3; buf = ""; on = 1; next }
on { buf = buf $0 "\n" }
on && /^"[^"]*" end time:/ {
    on = 0
    if (buf ~ /\nTest Passed\.\n/) next
    n = split(buf, l, "\n")
    from = 1
    to = n
    for (i = 1; i <= n; i++) {
        if (l[i] == "Output:" && from == 1) from = i + 2
        if (l[i] == "<end of output>") to = i
    }
    print "--- failed: " name
    for (i = from; i < to; i++)
        if (l[i] ~ /FAIL!|Loc: |QFATAL|ERROR: |SUMMARY: |runtime error|WARNING: ThreadSanitizer/)
            print l[i]
    print "--- its last lines:"
    for (i = (to - 15 > from ? to - 15 : from); i < to; i++) print l[i]
    for (i = to + 1; i <= n; i++) if (l[i] ~ /^Test /) print l[i]
}
