# Prints the strings, comments, numbers and keywords of one Python file as Python's own tokenize reads
# them: "T line col endline endcol class", 1-based lines, 0-based byte columns, end exclusive. An
# f-string is reported whole as "fstring" (its replacement fields are code to the editor's lexer).
import keyword, sys, tokenize

path = sys.argv[1]
with open(path, 'rb') as f:
    data = f.read()
lines = data.decode('utf-8').split('\n')

def col(row, c):
    return len(lines[row - 1][:c].encode('utf-8'))

def emit(start, end, cls):
    print('T %d %d %d %d %s' % (start[0], col(*start), end[0], col(*end), cls))

fstring_start = None  # Python 3.12 splits f-strings into FSTRING_START ... FSTRING_END
depth = 0
with open(path, 'rb') as f:
    for t in tokenize.tokenize(f.readline):
        name = tokenize.tok_name[t.type]
        if name == 'FSTRING_START':
            if depth == 0:
                fstring_start = t.start
            depth += 1
        elif name == 'FSTRING_END':
            depth -= 1
            if depth == 0:
                emit(fstring_start, t.end, 'fstring')
        elif depth > 0:
            continue
        elif t.type == tokenize.STRING:
            prefix = t.string[:t.string.find(t.string[-1])].lower()
            emit(t.start, t.end, 'fstring' if 'f' in prefix else 'string')
        elif t.type == tokenize.COMMENT:
            emit(t.start, t.end, 'comment')
        elif t.type == tokenize.NUMBER:
            emit(t.start, t.end, 'number')
        elif t.type == tokenize.NAME and keyword.iskeyword(t.string) and t.string not in ('True', 'False', 'None'):
            emit(t.start, t.end, 'keyword')
