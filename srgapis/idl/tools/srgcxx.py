# The omniidl back end that writes the client's data classes, interfaces, proxies and
# operation stubs from the server's IDL:
#   omniidl -p <this folder> -bsrgcxx -Wbout=<folder> saragon.idl
# It writes <base>.h, <base>_types.cpp and <base>_stubs.cpp.

import os

from omniidl import idlast, idltype

import srgidl
from srgidl import Kind, cname, member_name, resolve

CXX_BASIC = {
    idltype.tk_short: 'std::int16_t',
    idltype.tk_ushort: 'std::uint16_t',
    idltype.tk_long: 'std::int32_t',
    idltype.tk_ulong: 'std::uint32_t',
    idltype.tk_double: 'double',
    idltype.tk_boolean: 'std::int32_t',
    idltype.tk_char: 'char',
    idltype.tk_octet: 'unsigned char',
}
CODEC_BASIC = {
    idltype.tk_short: 'short',
    idltype.tk_ushort: 'ushort',
    idltype.tk_long: 'long',
    idltype.tk_ulong: 'ulong',
    idltype.tk_double: 'double',
    idltype.tk_boolean: 'boolean',
    idltype.tk_char: 'char',
    idltype.tk_octet: 'octet',
}
WIRE_MIN = {
    idltype.tk_short: 2, idltype.tk_ushort: 2, idltype.tk_long: 4, idltype.tk_ulong: 4,
    idltype.tk_double: 8, idltype.tk_boolean: 1, idltype.tk_char: 1, idltype.tk_octet: 1,
}


def members_of(decl):
    """(name, kind) of a structure's or exception's members in order."""
    result = []
    for m in decl.members():
        for d in m.declarators():
            result.append((member_name(d.identifier()), srgidl.member_kind(m.memberType(), d)))
    return result


def is_fixed(k):
    if k.kind in ('basic', 'enum'):
        return True
    if k.kind == 'array':
        return is_fixed(k.elem)
    if k.kind == 'struct':
        return all(is_fixed(mk) for _, mk in members_of(k.decl))
    return False


def wire_min(k):
    if k.kind == 'basic':
        return WIRE_MIN[k.tk]
    if k.kind in ('enum', 'string', 'seq', 'union'):
        return 4
    if k.kind in ('objref', 'object'):
        return 8
    if k.kind == 'array':
        n = 1
        for s in k.sizes:
            n *= s
        return n * wire_min(k.elem)
    if k.kind == 'struct':
        return sum(wire_min(mk) for _, mk in members_of(k.decl))
    raise ValueError(k.kind)


def member_type(k):
    if k.kind == 'basic':
        return CXX_BASIC[k.tk]
    if k.kind == 'enum':
        return k.name
    if k.kind == 'string':
        return 'CORBA_String_mgr_1_0'
    if k.kind in ('struct', 'union', 'seq'):
        return k.name
    if k.kind == 'objref':
        return 'CiObjectMember<%s>' % k.name
    raise ValueError('no member type for ' + k.kind)


def member_decl(name, k):
    if k.kind == 'array':
        dims = ''.join('[%d]' % s for s in k.sizes)
        return '%s %s%s = {};' % (member_type(k.elem), name, dims)
    init = ' = 0' if k.kind in ('basic', 'enum') else ''
    return '%s %s%s;' % (member_type(k), name, init)


def put_lines(k, e, c='codec'):
    if k.kind == 'basic':
        return ['%s.put_%s(&%s, 1);' % (c, CODEC_BASIC[k.tk], e)]
    if k.kind == 'enum':
        return ['%s.put_enum(%s, %d);' % (c, e, k.bound)]
    if k.kind == 'string':
        return ['%s.put_string(%s, %d);' % (c, e, k.bound)]
    if k.kind == 'array':
        if k.elem.kind == 'basic' and k.elem.tk == idltype.tk_char and len(k.sizes) == 1:
            return ['%s.put_char(%s, %d);' % (c, e, k.sizes[0])]
        lines = ['for (std::uint32_t i = 0; i < %d; ++i) {' % k.sizes[0]]
        lines += ['    ' + l for l in put_lines(k.elem, '%s[i]' % e, c)]
        return lines + ['}']
    if k.kind in ('struct', 'union', 'seq'):
        return ['%s._put(%s);' % (e, c)]
    if k.kind == 'objref':
        return ['%s.put_object(%s);' % (c, e)]
    if k.kind == 'object':
        return ['%s.put_object(%s);' % (c, e)]
    raise ValueError(k.kind)


def get_lines(k, e, c='codec'):
    if k.kind == 'basic':
        return ['%s.get_%s(&%s, 1);' % (c, CODEC_BASIC[k.tk], e)]
    if k.kind == 'enum':
        return ['%s = %s.get_enum(%d);' % (e, c, k.bound)]
    if k.kind == 'string':
        return ['%s = %s.get_string(%d);' % (e, c, k.bound)]
    if k.kind == 'array':
        if k.elem.kind == 'basic' and k.elem.tk == idltype.tk_char and len(k.sizes) == 1:
            return ['%s.get_char(%s, %d);' % (c, e, k.sizes[0])]
        lines = ['for (std::uint32_t i = 0; i < %d; ++i) {' % k.sizes[0]]
        lines += ['    ' + l for l in get_lines(k.elem, '%s[i]' % e, c)]
        return lines + ['}']
    if k.kind in ('struct', 'union', 'seq'):
        return ['%s._get(%s);' % (e, c)]
    raise ValueError(k.kind)


class Output:
    def __init__(self):
        self.lines = []

    def __call__(self, text='', indent=0):
        for line in text.split('\n') if text else ['']:
            self.lines.append(('    ' * indent + line) if line else '')

    def text(self):
        return '\n'.join(self.lines).rstrip('\n') + '\n'


class Generator:
    def __init__(self, tree, base):
        self.tree = tree
        self.base = base
        self.h = Output()
        self.types = Output()
        self.stubs = Output()
        self.decls = list(srgidl.walk(tree))
        self.interfaces = [d for d in self.decls if isinstance(d, idlast.Interface)]

    # ---- header ----------------------------------------------------------------------
    def header(self):
        h = self.h
        h('// Generated from %s.idl by srgcxx; do not edit.' % self.base)
        h('#pragma once')
        h()
        h('#include "CORBA_Exception.h"')
        h('#include "CORBA_Object_1_0.h"')
        h('#include "CORBA_OctetSeq.h"')
        h('#include "CORBA_Request_1_0.h"')
        h('#include "CORBA_String.h"')
        h('#include "CiSequence.h"')
        h('#include "CiStubSupport.h"')
        h('#include "QEL_Codec.h"')
        h()
        h('#include <cstdint>')
        h()
        for d in self.decls:
            if isinstance(d, (idlast.Struct, idlast.Union, idlast.Exception, idlast.Interface)):
                h('class %s;' % cname(d))
            elif isinstance(d, idlast.Typedef) and isinstance(d.aliasType(), idltype.Sequence):
                for dd in d.declarators():
                    if not srgidl.pragmas(dd, 'srg_class') and not srgidl.pragmas(d, 'srg_class'):
                        h('class %s;' % cname(dd))
        h()
        for d in self.decls:
            if isinstance(d, idlast.Enum):
                h('typedef std::uint32_t %s;' % cname(d))
                for e in d.enumerators():
                    h('constexpr %s %s = %d;' % (cname(d), cname(e), e.value()))
            elif isinstance(d, idlast.Typedef):
                for dd in d.declarators():
                    if dd.sizes():
                        k = resolve(d.aliasType())
                        h('typedef %s %s%s;' % (member_type(k), cname(dd),
                                                ''.join('[%d]' % s for s in dd.sizes())))
        h()
        for d in self.decls:
            if isinstance(d, idlast.Struct):
                self.struct(d)
            elif isinstance(d, idlast.Union):
                self.union(d)
            elif isinstance(d, idlast.Typedef) and isinstance(d.aliasType(), idltype.Sequence):
                self.sequence(d)
            elif isinstance(d, idlast.Exception) and not isinstance(d.srg_parent, idlast.Interface):
                self.exception(d)
            elif isinstance(d, idlast.Interface):
                self.interface(d)
        for d in self.interfaces:
            self.proxy_class(d)

    def struct(self, d):
        h, t = self.h, self.types
        name = cname(d)
        members = members_of(d)
        h('class %s {' % name)
        h('public:')
        for m, k in members:
            h(member_decl(m, k), 1)
        h('static constexpr std::uint32_t _wire_min = %d;' % wire_min(Kind('struct', decl=d)), 1)
        h('void _put(QEL_Codec& codec) const;', 1)
        h('void _get(QEL_Codec& codec);', 1)
        h('};')
        h()
        t('void %s::_put(QEL_Codec& codec) const {' % name)
        for m, k in members:
            for line in put_lines(k, m):
                t(line, 1)
        t('}')
        t()
        t('void %s::_get(QEL_Codec& codec) {' % name)
        for m, k in members:
            for line in get_lines(k, m):
                t(line, 1)
        t('}')
        t()

    def sequence(self, d):
        h = self.h
        seq = d.aliasType()
        for dd in d.declarators():
            name = cname(dd)
            special = srgidl.pragmas(dd, 'srg_class') + srgidl.pragmas(d, 'srg_class')
            if special:
                h('typedef %s %s;' % (special[0], name))
                h()
                continue
            reserve = (srgidl.pragmas(dd, 'srg_prealloc') + srgidl.pragmas(d, 'srg_prealloc')
                       + ['0'])[0]
            ek = resolve(seq.seqType())
            if ek.kind in ('struct', 'union', 'seq'):
                base = 'CiSequence<%s>' % ek.name
            elif ek.kind == 'string':
                base = 'CiStringSequence<%d>' % ek.bound
            elif ek.kind == 'basic' and ek.tk == idltype.tk_char:
                base = 'CiOctetSequence<char, %s>' % reserve
            elif ek.kind == 'basic' and ek.tk == idltype.tk_octet:
                base = 'CiOctetSequence<unsigned char, %s>' % reserve
            elif ek.kind == 'array' and ek.elem.kind == 'basic' and ek.elem.tk == idltype.tk_char:
                base = 'CiCharArraySequence<%d>' % ek.sizes[0]
            else:
                raise ValueError('unsupported sequence element in ' + name)
            h('class %s : public %s {' % (name, base))
            h('public:')
            h('static constexpr std::uint32_t _wire_min = 4;', 1)
            h('};')
            h()

    def union(self, d):
        h, t = self.h, self.types
        name = cname(d)
        disc = resolve(d.switchType())
        bound = disc.bound
        branches = []
        for case in d.cases():
            labels = [l.value().value() for l in case.labels()]
            k = srgidl.member_kind(case.caseType(), case.declarator())
            branches.append((member_name(case.declarator().identifier()), k, labels))
        h('class %s {' % name)
        h('public:')
        h('std::int32_t set = 0;', 1)
        h('std::uint32_t discriminator = 0;', 1)
        h('struct {', 1)
        h('void* object = nullptr;', 2)
        h('std::int32_t boolean = 0;', 2)
        h('char* string = nullptr;', 2)
        h('} value;', 1)
        h('static constexpr std::uint32_t _wire_min = 4;', 1)
        h()
        h('%s() = default;' % name, 1)
        h('%s(const %s& other);' % (name, name), 1)
        h('%s& operator=(const %s& other);' % (name, name), 1)
        h('~%s() { _reset(); }' % name, 1)
        h('void _reset();', 1)
        h('// Sets a value without a member (BAD_PARAM for a value that has one).', 1)
        h('void _set_empty(std::uint32_t d);', 1)
        for m, k, labels in branches:
            if k.kind in ('struct', 'union', 'seq'):
                h('const %s& %s() const;' % (k.name, m), 1)
                h('%s& %s();' % (k.name, m), 1)
                h('void %s(const %s& v);' % (m, k.name), 1)
                if len(labels) > 1:
                    h('void %s(const %s& v, std::uint32_t d);' % (m, k.name), 1)
            elif k.kind == 'basic' and k.tk == idltype.tk_boolean:
                h('std::int32_t %s() const;' % m, 1)
                h('void %s(std::int32_t v);' % m, 1)
                if len(labels) > 1:
                    h('void %s(std::int32_t v, std::uint32_t d);' % m, 1)
            elif k.kind == 'string':
                h('const char* %s() const;' % m, 1)
                h('void %s(const char* v);' % m, 1)
                if len(labels) > 1:
                    h('void %s(const char* v, std::uint32_t d);' % m, 1)
            else:
                raise ValueError('unsupported union branch %s.%s' % (name, m))
        h('void _put(QEL_Codec& codec) const;', 1)
        h('void _get(QEL_Codec& codec);', 1)
        h('};')
        h()

        def cases(labels):
            return ' '.join('case %d:' % l for l in labels)

        def test(labels):
            return ' || '.join('discriminator == %d' % l for l in labels)

        t('%s::%s(const %s& other) {' % (name, name, name))
        t('*this = other;', 1)
        t('}')
        t()
        t('%s& %s::operator=(const %s& other) {' % (name, name, name))
        t('if (this == &other)', 1)
        t('return *this;', 2)
        t('_reset();', 1)
        t('discriminator = other.discriminator;', 1)
        t('if (!other.set)', 1)
        t('return *this;', 2)
        t('switch (other.discriminator) {', 1)
        for m, k, labels in branches:
            t(cases(labels), 1)
            if k.kind in ('struct', 'union', 'seq'):
                t('value.object = new %s(*static_cast<const %s*>(other.value.object));'
                  % (k.name, k.name), 2)
            elif k.kind == 'string':
                t('value.string = CORBA_string_dup(other.value.string);', 2)
            else:
                t('value.boolean = other.value.boolean;', 2)
            t('break;', 2)
        t('default:', 1)
        t('break;', 2)
        t('}', 1)
        t('set = 1;', 1)
        t('return *this;', 1)
        t('}')
        t()
        t('void %s::_reset() {' % name)
        t('if (set) {', 1)
        t('switch (discriminator) {', 2)
        for m, k, labels in branches:
            if k.kind in ('struct', 'union', 'seq'):
                t(cases(labels), 2)
                t('delete static_cast<%s*>(value.object);' % k.name, 3)
                t('break;', 3)
            elif k.kind == 'string':
                t(cases(labels), 2)
                t('CORBA_string_free(value.string);', 3)
                t('break;', 3)
        t('default:', 2)
        t('break;', 3)
        t('}', 2)
        t('}', 1)
        t('set = 0;', 1)
        t('value.object = nullptr;', 1)
        t('value.boolean = 0;', 1)
        t('value.string = nullptr;', 1)
        t('}')
        t()
        all_labels = [l for _, _, labels in branches for l in labels]
        t('void %s::_set_empty(std::uint32_t d) {' % name)
        if all_labels:
            t('if (%s)' % ' || '.join('d == %d' % l for l in all_labels), 1)
            t('ci_raise_union_branch();', 2)
        t('_reset();', 1)
        t('discriminator = d;', 1)
        t('set = 1;', 1)
        t('}')
        t()
        for m, k, labels in branches:
            first = labels[0]
            if k.kind in ('struct', 'union', 'seq'):
                for const in ('const ', ''):
                    t('%s%s& %s::%s()%s {' % (const, k.name, name, m, ' const' if const else ''))
                    t('if (!set || !(%s))' % test(labels), 1)
                    t('ci_raise_union_branch();', 2)
                    t('return *static_cast<%s%s*>(value.object);' % (const, k.name), 1)
                    t('}')
                    t()
                vtype = 'const %s&' % k.name
            elif k.kind == 'string':
                t('const char* %s::%s() const {' % (name, m))
                t('if (!set || !(%s))' % test(labels), 1)
                t('ci_raise_union_branch();', 2)
                t('return value.string;', 1)
                t('}')
                t()
                vtype = 'const char*'
            else:
                t('std::int32_t %s::%s() const {' % (name, m))
                t('if (!set || !(%s))' % test(labels), 1)
                t('ci_raise_union_branch();', 2)
                t('return value.boolean;', 1)
                t('}')
                t()
                vtype = 'std::int32_t'
            if len(labels) > 1:
                t('void %s::%s(%s v) {' % (name, m, vtype))
                t('%s(v, %d);' % (m, first), 1)
                t('}')
                t()
                t('void %s::%s(%s v, std::uint32_t d) {' % (name, m, vtype))
                t('if (!(%s))' % ' || '.join('d == %d' % l for l in labels), 1)
                t('ci_raise_union_branch();', 2)
                held = 'discriminator'
            else:
                t('void %s::%s(%s v) {' % (name, m, vtype))
                t('const std::uint32_t d = %d;' % first, 1)
            if k.kind in ('struct', 'union', 'seq'):
                t('if (set && (%s)) {' % test(labels), 1)
                t('auto* held = static_cast<%s*>(value.object);' % k.name, 2)
                t('if (held != &v)', 2)
                t('*held = v;', 3)
                t('} else {', 1)
                t('auto* copy = new %s(v);' % k.name, 2)
                t('_reset();', 2)
                t('value.object = copy;', 2)
                t('}', 1)
            elif k.kind == 'string':
                t('char* copy = CORBA_string_dup(v);', 1)
                t('_reset();', 1)
                t('value.string = copy;', 1)
            else:
                t('_reset();', 1)
                t('value.boolean = v;', 1)
            t('discriminator = d;', 1)
            t('set = 1;', 1)
            t('}')
            t()
        t('void %s::_put(QEL_Codec& codec) const {' % name)
        t('codec.put_enum(discriminator, %d);' % bound, 1)
        t('if (!set)', 1)
        t('ci_raise_union_branch();', 2)
        t('switch (discriminator) {', 1)
        for m, k, labels in branches:
            t(cases(labels), 1)
            if k.kind in ('struct', 'union', 'seq'):
                t('static_cast<const %s*>(value.object)->_put(codec);' % k.name, 2)
            elif k.kind == 'string':
                t('codec.put_string(value.string, %d);' % k.bound, 2)
            else:
                t('codec.put_boolean(&value.boolean, 1);', 2)
            t('break;', 2)
        t('default:', 1)
        t('break;', 2)
        t('}', 1)
        t('}')
        t()
        t('void %s::_get(QEL_Codec& codec) {' % name)
        t('_reset();', 1)
        t('discriminator = codec.get_enum(%d);' % bound, 1)
        t('set = 1;', 1)
        t('switch (discriminator) {', 1)
        for m, k, labels in branches:
            t(cases(labels), 1)
            if k.kind in ('struct', 'union', 'seq'):
                t('value.object = new %s();' % k.name, 2)
                t('static_cast<%s*>(value.object)->_get(codec);' % k.name, 2)
            elif k.kind == 'string':
                t('value.string = codec.get_string(%d);' % k.bound, 2)
            else:
                t('codec.get_boolean(&value.boolean, 1);', 2)
            t('break;', 2)
        t('default:', 1)
        t('break;', 2)
        t('}', 1)
        t('}')
        t()

    def exception(self, d):
        h, t = self.h, self.types
        name = cname(d)
        members = members_of(d)
        h('class %s : public CORBA_UserException {' % name)
        h('public:')
        for m, k in members:
            h(member_decl(m, k), 1)
        h('[[noreturn]] void _raise() const override { throw *this; }', 1)
        h('const char* _rep_id() const override { return _static_rep_id(); }', 1)
        h('static const char* _static_rep_id() { return "%s"; }' % d.repoId(), 1)
        h('void _put(QEL_Codec& codec) const;', 1)
        h('void _get(QEL_Codec& codec);', 1)
        h('// Reads the members that follow the repository id of a reply and throws.', 1)
        h('[[noreturn]] static void _read_and_raise(QEL_Codec& codec);', 1)
        h('static const CiUserExceptionType _type;', 1)
        h('};')
        h()
        used = 'codec' if members else ''
        t('void %s::_put(QEL_Codec& %s) const {' % (name, used))
        for m, k in members:
            for line in (k.kind == 'objref' and ['%s._put(codec);' % m] or put_lines(k, m)):
                t(line, 1)
        t('}')
        t()
        t('void %s::_get(QEL_Codec& %s) {' % (name, used))
        for m, k in members:
            for line in (k.kind == 'objref' and ['%s._get(codec);' % m] or get_lines(k, m)):
                t(line, 1)
        t('}')
        t()
        t('void %s::_read_and_raise(QEL_Codec& codec) {' % name)
        t('%s exception;' % name, 1)
        t('exception._get(codec);', 1)
        t('exception._raise();', 1)
        t('}')
        t()
        t('const CiUserExceptionType %s::_type = {%s::_static_rep_id(), &%s::_read_and_raise};'
          % (name, name, name))
        t()

    # ---- interfaces ------------------------------------------------------------------
    def params(self, op, half):
        """C++ parameter declarations of an operation for the synchronous operation (all),
        the send half (in, inout) or the receive half (inout, out)."""
        result = []
        for p in op.parameters():
            k = resolve(p.paramType())
            direction = ('in', 'out', 'inout')[p.direction()]
            if half == 'send' and direction == 'out':
                continue
            if half == 'receive' and direction == 'in':
                continue
            name = p.identifier()
            if direction == 'in' or (direction == 'inout' and half == 'send'):
                result.append('%s %s' % (self.in_type(k), name))
            elif direction == 'inout':
                result.append('%s& %s' % (self.value_type(k), name))
            else:
                result.append('%s %s' % (self.out_type(k), name))
        return result

    def in_type(self, k):
        if k.kind == 'basic':
            return CXX_BASIC[k.tk]
        if k.kind == 'enum':
            return k.name
        if k.kind == 'string':
            return 'const char*'
        if k.kind == 'array':
            return 'const %s' % (k.name or 'char*')
        if k.kind in ('struct', 'union', 'seq'):
            return 'const %s&' % k.name
        if k.kind == 'objref':
            return '%s*' % k.name
        if k.kind == 'object':
            return 'CORBA_Object_1_0*'
        raise ValueError(k.kind)

    def value_type(self, k):
        if k.kind == 'basic':
            return CXX_BASIC[k.tk]
        if k.kind in ('enum', 'struct', 'union', 'seq'):
            return k.name
        raise ValueError('no inout for ' + k.kind)

    def is_new(self, k):
        return k.kind in ('union', 'seq') or (k.kind == 'struct' and not is_fixed(k))

    def out_type(self, k):
        if k.kind in ('basic', 'enum') or (k.kind == 'struct' and not self.is_new(k)):
            return '%s&' % self.value_type(k)
        if self.is_new(k):
            return '%s*&' % k.name
        if k.kind == 'string':
            return 'char*&'
        if k.kind == 'objref':
            return '%s*&' % k.name
        if k.kind == 'object':
            return 'CORBA_Object_1_0*&'
        raise ValueError(k.kind)

    def result_type(self, k):
        if k.kind == 'void':
            return 'void'
        if k.kind in ('basic', 'enum'):
            return self.value_type(k)
        if k.kind == 'string':
            return 'char*'
        if k.kind == 'objref':
            return '%s*' % k.name
        if k.kind == 'object':
            return 'CORBA_Object_1_0*'
        if self.is_new(k):
            return '%s*' % k.name
        raise ValueError('result kind ' + k.kind)

    def operations(self, d):
        return [c for c in d.contents() if isinstance(c, idlast.Operation)]

    def interface(self, d):
        h = self.h
        name = cname(d)
        bases = ['public virtual CORBA_Object_1_0'] + \
            ['public virtual %s' % cname(b.fullDecl()) for b in d.inherits()]
        h('class %s : %s {' % (name, ', '.join(bases)))
        h('public:')
        for c in d.contents():
            if isinstance(c, (idlast.Exception, idlast.Enum)):
                h('using %s = %s;' % (c.identifier(), cname(c)), 1)
        h('static %s* (*_narrow_hook)(CORBA_Object_1_0* reference);' % name, 1)
        h('// A new proxy for the reference (no question to the server); null for null.', 1)
        h('static %s* _narrow(CORBA_Object_1_0* reference);' % name, 1)
        h('static %s* _duplicate(%s* reference);' % (name, name), 1)
        h('static void _release(%s* reference);' % name, 1)
        h('static %s* _nil() { return nullptr; }' % name, 1)
        h()
        for op in self.operations(d):
            h('virtual %s %s(%s) = 0;' % (self.result_type(resolve(op.returnType())),
                                          op.identifier(), ', '.join(self.params(op, 'all'))), 1)
        h()
        h('protected:')
        h('%s() : CORBA_Object_1_0(nullptr, nullptr) {}' % name, 1)
        h('};')
        h()
        h('typedef CiInterfaceVar<%s> %s_var;' % (name, name))
        h()
        for c in d.contents():
            if isinstance(c, idlast.Exception):
                self.exception(c)

    def proxy_class(self, d):
        h, s = self.h, self.stubs
        name = cname(d)
        proxy = name + '_async'
        bases = ['public virtual %s' % name] + \
            ['public virtual %s_async' % cname(b.fullDecl()) for b in d.inherits()]
        h('class %s : %s {' % (proxy, ', '.join(bases)))
        h('public:')
        h('explicit %s(const CORBA_Object_1_0& reference) : CORBA_Object_1_0(reference) {}'
          % proxy, 1)
        h('// The narrow hook of the interface.', 1)
        h('static %s* _make_proxy(CORBA_Object_1_0* reference);' % name, 1)
        ops = self.operations(d)
        if ops:
            h()
        for op in ops:
            res = self.result_type(resolve(op.returnType()))
            h('virtual CORBA_Request_1_0* _send_%s(%s);'
              % (op.identifier(), ', '.join(self.params(op, 'send'))), 1)
            h('virtual %s _receive_%s(%s);'
              % (res, op.identifier(),
                 ', '.join(['CORBA_Request_1_0* request'] + self.params(op, 'receive'))), 1)
            h('%s %s(%s) override;' % (res, op.identifier(), ', '.join(self.params(op, 'all'))),
              1)
        h()
        h('protected:')
        h('%s() : CORBA_Object_1_0(nullptr, nullptr) {}' % proxy, 1)
        h('};')
        h()

        # Static functions of the interface and the proxy's hook.
        s('%s* (*%s::_narrow_hook)(CORBA_Object_1_0*) = &%s::_make_proxy;' % (name, name, proxy))
        s()
        s('%s* %s::_narrow(CORBA_Object_1_0* reference) {' % (name, name))
        s('return reference && _narrow_hook ? _narrow_hook(reference) : nullptr;', 1)
        s('}')
        s()
        s('%s* %s::_duplicate(%s* reference) {' % (name, name, name))
        s('return reference ? _narrow(static_cast<CORBA_Object_1_0*>(reference)) : nullptr;', 1)
        s('}')
        s()
        s('void %s::_release(%s* reference) {' % (name, name))
        s('delete reference;', 1)
        s('}')
        s()
        s('%s* %s::_make_proxy(CORBA_Object_1_0* reference) {' % (name, proxy))
        s('if (!reference)', 1)
        s('return nullptr;', 2)
        s('return new (std::nothrow) %s(*reference);' % proxy, 1)
        s('}')
        s()
        texts = srgidl.optexts(d)
        for op in ops:
            self.stub(d, op, proxy, texts)

    def stub(self, d, op, proxy, texts):
        s = self.stubs
        opname = op.identifier()
        if opname not in texts:
            raise ValueError('no operation text for %s::%s' % (cname(d), opname))
        rk = resolve(op.returnType())
        res = self.result_type(rk)
        ins = [(p, resolve(p.paramType())) for p in op.parameters() if p.direction() in (0, 2)]
        outs = [(p, resolve(p.paramType())) for p in op.parameters() if p.direction() in (1, 2)]
        raises = [cname(e) for e in op.raises()]
        if raises:
            s('static const CiUserExceptionType* const %s_%s_raises[] = {'
              % (cname(d), opname))
            for e in raises:
                s('&%s::_type,' % e, 1)
            s('};')
            s()

        # Send half.
        s('CORBA_Request_1_0* %s::_send_%s(%s) {' % (proxy, opname,
                                                     ', '.join(self.params(op, 'send'))))
        s('CORBA_Request_1_0* ciRequest = ci_checked_request(_request("%s", 0));' % texts[opname],
          1)
        s('try {', 1)
        if ins:
            s('QEL_Codec& ciCodec = ciRequest->codec();', 2)
            for p, k in ins:
                for line in put_lines(k, p.identifier(), 'ciCodec'):
                    s(line, 2)
        s('ciRequest->invoke();', 2)
        s('} catch (const CORBA_Exception&) {', 1)
        s('CORBA_release(ciRequest);', 2)
        s('throw;', 2)
        s('}', 1)
        s('return ciRequest;', 1)
        s('}')
        s()

        # Receive half.
        s('%s %s::_receive_%s(%s) {' % (res, proxy, opname, ', '.join(
            ['CORBA_Request_1_0* ciRequest'] + self.params(op, 'receive'))))
        cleanup = []
        for p, k in outs:
            if p.direction() != 1:
                continue
            n = p.identifier()
            if self.is_new(k) or k.kind in ('string', 'objref', 'object'):
                s('%s = nullptr;' % n, 1)
                if k.kind == 'string':
                    cleanup += ['CORBA_string_free(%s);' % n, '%s = nullptr;' % n]
                elif k.kind in ('objref', 'object'):
                    cleanup += ['CORBA_release(%s);' % n, '%s = nullptr;' % n]
                else:
                    cleanup += ['delete %s;' % n, '%s = nullptr;' % n]
        if rk.kind != 'void':
            if rk.kind in ('basic', 'enum'):
                s('%s ciResult = 0;' % res, 1)
            else:
                s('%s ciResult = nullptr;' % res, 1)
                if rk.kind == 'string':
                    cleanup.insert(0, 'CORBA_string_free(ciResult);')
                elif rk.kind in ('objref', 'object'):
                    cleanup.insert(0, 'CORBA_release(ciResult);')
                else:
                    cleanup.insert(0, 'delete ciResult;')
        s('ciRequest->get_response();', 1)
        s('try {', 1)
        s('QEL_Codec& ciCodec = ciRequest->codec();', 2)
        s('if (ciRequest->_is_user_exception())', 2)
        if raises:
            s('ci_raise_user_exception(ciCodec, %s_%s_raises, %d);' % (cname(d), opname,
                                                                      len(raises)), 3)
        else:
            s('ci_raise_user_exception(ciCodec, nullptr, 0);', 3)
        if rk.kind != 'void':
            for line in self.read_value(rk, 'ciResult', True):
                s(line, 2)
        for p, k in outs:
            for line in self.read_value(k, p.identifier(), p.direction() == 1):
                s(line, 2)
        s('} catch (const CORBA_Exception&) {', 1)
        for line in cleanup:
            s(line, 2)
        s('ci_raise_reply_failure();', 2)
        s('}', 1)
        if rk.kind != 'void':
            s('return ciResult;', 1)
        s('}')
        s()

        # Synchronous operation.
        s('%s %s::%s(%s) {' % (res, proxy, opname, ', '.join(self.params(op, 'all'))))
        s('CiRequestHolder ciRequest(_send_%s(%s));'
          % (opname, ', '.join(p.identifier() for p, _ in ins)), 1)
        call = '_receive_%s(%s)' % (opname, ', '.join(
            ['ciRequest.get()'] + [p.identifier() for p, _ in outs]))
        s(('return %s;' if rk.kind != 'void' else '%s;') % call, 1)
        s('}')
        s()

    def read_value(self, k, e, fresh):
        """Lines that read a result or an out value into e."""
        if k.kind == 'objref':
            return ['{',
                    '    CORBA_Object_1_0* ciRead = ciCodec.get_object();',
                    '    try {',
                    '        %s = %s::_narrow(ciRead);' % (e, k.name),
                    '    } catch (const CORBA_Exception&) {',
                    '        CORBA_release(ciRead);',
                    '        throw;',
                    '    }',
                    '    CORBA_release(ciRead);',
                    '}']
        if k.kind == 'object':
            return ['%s = ciCodec.get_object();' % e]
        if fresh and self.is_new(k):
            return ['%s = new %s();' % (e, k.name), '%s->_get(ciCodec);' % e]
        return get_lines(k, e, 'ciCodec')

    def write(self, folder):
        self.header()
        files = {
            '%s.h' % self.base: self.h.text(),
            '%s_types.cpp' % self.base:
                '// Generated from %s.idl by srgcxx; do not edit.\n#include "%s.h"\n\n'
                % (self.base, self.base) + self.types.text(),
            '%s_stubs.cpp' % self.base:
                '// Generated from %s.idl by srgcxx; do not edit.\n#include "%s.h"\n\n'
                '#include <new>\n\n' % (self.base, self.base) + self.stubs.text(),
        }
        for name, text in files.items():
            with open(os.path.join(folder, name), 'w') as f:
                f.write(text)


def run(tree, args):
    folder = '.'
    for a in args:
        if a.startswith('out='):
            folder = a[4:]
    base = os.path.splitext(os.path.basename(tree.file()))[0]
    Generator(tree, base).write(folder)
