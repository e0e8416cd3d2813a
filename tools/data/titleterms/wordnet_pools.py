#!/usr/bin/env python3
# Candidate pools for curating components/lexicons/data/TitleTerms.txt by hand. Reads WordNet 3.0
# as Debian ships it (package wordnet-base, /usr/share/wordnet/data.noun) and writes, into the
# current folder, the lemmas of a few noun trees that hold job roles, fields of study and
# industries:
#   wn_person.txt      every lemma of the noun.person file
#   wn_worker.txt      hyponyms of "worker" (people)
#   wn_occupation.txt, wn_profession.txt, wn_discipline.txt, wn_industry.txt, wn_business.txt
#                      hyponyms of the synsets of those lemmas, all senses
# The pools are noisy (every sense of a lemma is followed) and were only read as checklists;
# each entry of the list was chosen and given its category by hand. Only lower-case lemmas of
# at most four words and 31 characters made of the list's character set are kept.
# Never run by the build.
import re,sys,collections
WN='/usr/share/wordnet/data.noun'
syn={}
for line in open(WN,encoding='latin-1'):
    if line.startswith('  '): continue
    head=line.split('|')[0].split()
    off,lexf,ss=head[0],int(head[1]),head[2]
    wc=int(head[3],16); words=[head[4+2*i] for i in range(wc)]
    p=4+2*wc; pc=int(head[p]); ptrs=[]
    for i in range(pc):
        sym,o,pos,st=head[p+1+4*i:p+5+4*i]; ptrs.append((sym,o,pos))
    syn[off]=(lexf,words,ptrs)
hypo=collections.defaultdict(list)
for off,(lf,w,ptrs) in syn.items():
    for sym,o,pos in ptrs:
        if sym in ('~','~i') and pos=='n': hypo[off].append(o)
def find(lemma,lexf=None):
    return [o for o,(lf,w,p) in syn.items() if lemma in w and (lexf is None or lf==lexf)]
def closure(roots):
    seen=set(); st=list(roots)
    while st:
        o=st.pop()
        if o in seen: continue
        seen.add(o); st+=hypo[o]
    return seen
ok=re.compile(r"^[a-z0-5 #&'+,\-./]+$")
def words_of(offs):
    out=set()
    for o in offs:
        for w in syn[o][1]:
            w=re.sub(r'\(.*\)$','',w).replace('_',' ')
            if ok.match(w) and len(w)<=31 and len(w.split())<=4: out.add(w)
    return sorted(out)
def dump(name,offs):
    ws=words_of(offs); open(name,'w').write('\n'.join(ws)+'\n'); print(name,len(ws))
dump('wn_person.txt',[o for o,(lf,w,p) in syn.items() if lf==18])
for lemma,f in [('discipline','wn_discipline.txt'),('industry','wn_industry.txt'),('business','wn_business.txt'),('profession','wn_profession.txt'),('occupation','wn_occupation.txt')]:
    roots=find(lemma)
    dump(f,closure(roots))
dump('wn_worker.txt',closure(find('worker',18)))
