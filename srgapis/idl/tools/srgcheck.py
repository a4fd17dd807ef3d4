# The omniidl back end that checks the IDL against the reviewed table of the server's
# interface: operation texts, parameter kinds, what each reply carries, the user exceptions
# in their order, and the members of every structure and sequence in marshal order.
#   omniidl -p <this folder> -bsrgcheck -Wbtable=<table> saragon.idl
# Exits with status 1 and lists every difference.

import sys

from omniidl import idlast

import srgidl
from srgcxx import is_fixed, members_of
from srgidl import cname, notation, resolve


def kind_text(k):
    if k.kind == 'seq':
        special = srgidl.pragmas(k.decl, 'srg_class') + srgidl.pragmas(k.decl.alias(), 'srg_class')
        if special:
            return special[0]
    return notation(k)


def is_new(k):
    return k.kind in ('union', 'seq') or (k.kind == 'struct' and not is_fixed(k))


def render(tree):
    rows = {}
    ops = set()
    for d in srgidl.walk(tree):
        if isinstance(d, idlast.Struct):
            rows['struct ' + cname(d)] = 'struct %s: %s' % (cname(d), '; '.join(
                '%s %s' % (m, kind_text(k)) for m, k in members_of(d)))
        elif isinstance(d, idlast.Exception):
            rows['struct ' + cname(d)] = 'struct %s: %s' % (cname(d), '; '.join(
                '%s %s' % (m, kind_text(k)) for m, k in members_of(d)))
            rows['except ' + cname(d)] = 'except %s "%s"' % (cname(d), d.repoId())
        elif isinstance(d, idlast.Typedef):
            from omniidl import idltype
            if not isinstance(d.aliasType(), idltype.Sequence):
                continue
            for dd in d.declarators():
                rows['seq ' + cname(dd)] = 'seq %s: %s' % (
                    cname(dd), kind_text(resolve(d.aliasType().seqType())))
        elif isinstance(d, idlast.Interface):
            texts = srgidl.optexts(d)
            for op in d.contents():
                if not isinstance(op, idlast.Operation):
                    continue
                sends, reads = [], []
                rk = resolve(op.returnType())
                if rk.kind != 'void':
                    reads.append('result: %s%s' % (kind_text(rk), ' (new)' if is_new(rk) else ''))
                for p in op.parameters():
                    k = resolve(p.paramType())
                    if p.direction() == 0:
                        sends.append(kind_text(k))
                    elif p.direction() == 2:
                        sends.append('inout ' + kind_text(k))
                        reads.append('inout ' + kind_text(k))
                    else:
                        reads.append('out: %s%s' % (kind_text(k), ' (new)' if is_new(k) else ''))
                key = 'op %s %s' % (cname(d), op.identifier())
                ops.add(key)
                rows[key] = '%s "%s" | sends: %s | reads: %s | raises: %s' % (
                    key, texts.get(op.identifier(), '?'), ', '.join(sends), '; '.join(reads),
                    ', '.join(cname(e) for e in op.raises()))
    return rows, ops


def normal(text):
    return ' '.join(text.replace('unsigned short', 'ushort').split())


def key_of(line):
    if line.startswith('op '):
        return ' '.join(line.split()[:3])
    if line.startswith('except '):
        return ' '.join(line.split()[:2])
    return line.split(':', 1)[0]


def run(tree, args):
    table = None
    for a in args:
        if a.startswith('table='):
            table = a[6:]
    rows, ops = render(tree)
    problems = []
    seen = set()
    for line in open(table, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        key = key_of(line)
        seen.add(key)
        if key not in rows:
            problems.append('missing in the IDL: ' + line)
        elif normal(rows[key]) != normal(line):
            problems.append('differs:\n  table: %s\n  IDL:   %s' % (line, rows[key]))
    for key in sorted(ops - seen):
        problems.append('not in the table: ' + rows[key])
    for p in problems:
        print(p)
    print('%d rows of the table checked, %d operations in the IDL, %d differences'
          % (len(seen), len(ops), len(problems)))
    if problems:
        sys.exit(1)
