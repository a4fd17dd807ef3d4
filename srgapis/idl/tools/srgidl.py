# What the generator and the check share: C++ names and the kinds of the types of an IDL file
# read by omniidl's front end.

from omniidl import idlast, idltype

BASIC = {
    idltype.tk_short: 'short',
    idltype.tk_ushort: 'unsigned short',
    idltype.tk_long: 'long',
    idltype.tk_ulong: 'unsigned long',
    idltype.tk_double: 'double',
    idltype.tk_boolean: 'boolean',
    idltype.tk_char: 'char',
    idltype.tk_octet: 'octet',
}


def member_name(name):
    # A member named like its structure carries a trailing underscore in the IDL.
    return name[:-1] if name.endswith('_') else name


def cname(decl):
    # Interfaces named like their module carry the suffix If in the IDL; the C++ name is
    # module, underscore, interface.
    parts = list(decl.scopedName())
    for i in range(1, len(parts)):
        if parts[i] == parts[i - 1] + 'If':
            parts[i] = parts[i - 1]
    return '_'.join(parts)


def pragmas(decl, word):
    found = []
    for p in decl.pragmas():
        text = p.text().strip()
        if text.split()[0] == word:
            found.append(text.split(None, 1)[1].strip() if len(text.split()) > 1 else '')
    return found


class Kind:
    """A resolved type: kind is one of basic, enum, string, array, struct, union, seq,
    except, objref, object."""

    def __init__(self, kind, **attrs):
        self.kind = kind
        self.__dict__.update(attrs)


def resolve(t):
    if isinstance(t, idltype.Base):
        if t.kind() == idltype.tk_objref:
            return Kind('object')
        if t.kind() in BASIC:
            return Kind('basic', tk=t.kind(), name=BASIC[t.kind()])
        if t.kind() == idltype.tk_void:
            return Kind('void')
        raise ValueError('unsupported base type %d' % t.kind())
    if isinstance(t, idltype.String):
        return Kind('string', bound=t.bound())
    if isinstance(t, idltype.Sequence):
        raise ValueError('anonymous sequence: declare it with a typedef')
    if isinstance(t, idltype.Declared):
        decl = t.decl()
        if t.kind() == idltype.tk_alias:
            if decl.sizes():
                return Kind('array', elem=resolve(decl.alias().aliasType()), sizes=decl.sizes(),
                            name=cname(decl))
            alias = decl.alias().aliasType()
            if isinstance(alias, idltype.Sequence):
                return Kind('seq', name=cname(decl), decl=decl, elem=alias.seqType())
            return resolve(alias)
        if t.kind() == idltype.tk_struct:
            return Kind('struct', name=cname(decl), decl=decl)
        if t.kind() == idltype.tk_union:
            return Kind('union', name=cname(decl), decl=decl)
        if t.kind() == idltype.tk_enum:
            return Kind('enum', name=cname(decl), bound=len(decl.enumerators()), decl=decl)
        if t.kind() == idltype.tk_except:
            return Kind('except', name=cname(decl), decl=decl)
        if t.kind() == idltype.tk_objref:
            if list(decl.scopedName()) == ['CORBA', 'Object']:
                return Kind('object')
            return Kind('objref', name=cname(decl.fullDecl()), decl=decl.fullDecl())
    raise ValueError('unsupported type %r' % t)


def member_kind(member_type, declarator):
    k = resolve(member_type)
    if declarator.sizes():
        return Kind('array', elem=k, sizes=declarator.sizes(), name=None)
    return k


def is_generic_enum(k):
    return k.kind == 'enum' and k.decl.identifier().startswith('Enum') and \
        k.decl.identifier()[4:].isdigit()


def notation(k):
    """The kind as the tables of the server's interface write it."""
    if k.kind == 'basic':
        return k.name
    if k.kind == 'object':
        return 'Object'
    if k.kind == 'string':
        return 'string<%d>' % k.bound if k.bound else 'string'
    if k.kind == 'enum':
        return 'enum(%d)' % k.bound if is_generic_enum(k) else k.name
    if k.kind == 'array':
        inner = notation(k.elem)
        if k.elem.kind == 'basic' and k.elem.name == 'char':
            return 'char[%d]' % k.sizes[0]
        return '%s[%d]' % (inner, k.sizes[0])
    return k.name


def walk(tree):
    """Every declaration in file order, descending into modules and interfaces."""
    def rec(decls, parent):
        for d in decls:
            if not d.mainFile():
                continue
            d.srg_parent = parent
            yield d
            if isinstance(d, idlast.Module):
                yield from rec(d.definitions(), d)
            elif isinstance(d, idlast.Interface):
                yield from rec(d.contents(), d)
    yield from rec(tree.declarations(), None)


def optexts(interface):
    texts = {}
    for d in [interface] + list(interface.contents()):
        for text in pragmas(d, 'optext'):
            name = text.split('!', 1)[0]
            texts[name] = text
    return texts
