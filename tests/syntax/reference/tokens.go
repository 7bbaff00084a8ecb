// Prints the strings, comments, numbers and keywords of one Go file as go/scanner reads them:
// "T line col endline endcol class", 1-based lines, 0-based byte columns, end exclusive. Usage:
// go run tokens.go -file <file> (the flag keeps go run from taking the file for a source of its own).
package main

import (
	"flag"
	"fmt"
	"go/scanner"
	"go/token"
	"os"
)

func main() {
	path := flag.String("file", "", "the Go file to scan")
	flag.Parse()
	src, err := os.ReadFile(*path)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	fset := token.NewFileSet()
	file := fset.AddFile(*path, fset.Base(), len(src))
	var s scanner.Scanner
	s.Init(file, src, nil, scanner.ScanComments)
	for {
		pos, tok, lit := s.Scan()
		if tok == token.EOF {
			break
		}
		class := ""
		switch {
		case tok == token.STRING || tok == token.CHAR:
			class = "string"
		case tok == token.COMMENT:
			class = "comment"
		case tok == token.INT || tok == token.FLOAT || tok == token.IMAG:
			class = "number"
		case tok.IsKeyword():
			class = "keyword"
			lit = tok.String()
		}
		if class == "" {
			continue
		}
		if n := len(lit); tok == token.COMMENT && n > 0 && lit[n-1] == '\n' {
			lit = lit[:n-1]
		}
		p := fset.PositionFor(pos, false)
		e := fset.PositionFor(pos+token.Pos(len(lit)), false)
		fmt.Printf("T %d %d %d %d %s\n", p.Line, p.Column-1, e.Line, e.Column-1, class)
	}
}
