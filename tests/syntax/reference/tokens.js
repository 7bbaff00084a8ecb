// Prints the strings, template texts, regular expressions, numbers, comments and reserved words of
// one TypeScript or TSX file as the TypeScript compiler's parser reads them: "T line col endline
// endcol class", 1-based lines, 0-based byte columns, end exclusive. Usage: node tokens.js <typescript
// module folder> <file>.
const ts = require(process.argv[2]);
const fs = require('fs');
const path = process.argv[3];
const text = fs.readFileSync(path, 'utf8');
const kind = path.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
const sf = ts.createSourceFile(path, text, ts.ScriptTarget.Latest, false, kind);
const starts = [0];
for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) === 10) starts.push(i + 1);
const at = (offset) => {
  let line = 0;
  while (line + 1 < starts.length && starts[line + 1] <= offset) line++;
  return `${line + 1} ${Buffer.byteLength(text.slice(starts[line], offset))}`;
};
const emit = (begin, end, cls) => {
  if (end > begin) console.log(`T ${at(begin)} ${at(end)} ${cls}`);
};
const K = ts.SyntaxKind;
const constants = [K.NullKeyword, K.TrueKeyword, K.FalseKeyword];
const seen = new Set();
const comments = (pos) => {
  for (const ranges of [ts.getLeadingCommentRanges(text, pos), ts.getTrailingCommentRanges(text, pos)]) {
    for (const r of ranges || []) {
      if (!seen.has(r.pos)) emit(r.pos, r.end, 'comment');
      seen.add(r.pos);
    }
  }
};
const visit = (node) => {
  if (node.kind >= K.FirstJSDocNode && node.kind <= K.LastJSDocNode) return;
  const children = node.getChildren(sf);
  if (children.length > 0 && node.kind !== K.JsxText) return children.forEach(visit);
  comments(node.pos);
  const b = node.getStart(sf), e = node.end;
  switch (node.kind) {
    case K.StringLiteral: case K.NoSubstitutionTemplateLiteral: return emit(b, e, 'string');
    case K.TemplateHead: return emit(b, e - 2, 'string');
    case K.TemplateMiddle: return emit(b + 1, e - 2, 'string');
    case K.TemplateTail: return emit(b + 1, e, 'string');
    case K.RegularExpressionLiteral: return emit(b, e, 'regex');
    case K.NumericLiteral: case K.BigIntLiteral: return emit(b, e, 'number');
  }
  if (node.kind >= K.FirstReservedWord && node.kind <= K.LastReservedWord && !constants.includes(node.kind)) {
    emit(b, e, 'keyword');
  }
};
visit(sf);
comments(sf.endOfFileToken.pos);
